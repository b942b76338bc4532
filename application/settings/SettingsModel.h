#pragma once

#include "application/updates/UpdateCheckFailure.h"
#include "core/AppSettings.h"
#include "core/LoginItem.h"
#include "core/ManagedConfiguration.h"
#include "core/NetworkServiceInfo.h"
#include "core/SettingsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <expected>
#include <optional>

namespace nimbrel {

class CheckOptions;
class NetworkConfig;
class Updater;

// The state behind the settings window: a working copy of the settings, the network services, and the
// system-wide switches of the General tab. Every operation that changes the settings ends by saving the whole
// record; nothing else in the application writes the settings file. Each published field announces every
// assignment with its own signal, and the views read the model again. The store, the network gateway, the
// updater, the login item and the check options (where given) are shared and must outlive the model.
class SettingsModel : public QObject
{
    Q_OBJECT

public:
    // Loads the settings once (which may upgrade the file), lists the services and reads whether encryption is
    // supported.
    // Without check options there is no notification after a change, and no switch for it.
    SettingsModel(SettingsStore &store, NetworkConfig &network, Updater &updater, LoginItem &loginItem,
                  CheckOptions *checkOptions = nullptr, QObject *parent = nullptr);

    const AppSettings &settings() const { return m_settings; }
    const QList<NetworkServiceInfo> &services() const { return m_services; }
    void setServices(QList<NetworkServiceInfo> services);
    // Whether this system carries out a preset's encryption (NetworkConfig::supportsEncryption), as last read.
    bool supportsEncryption() const { return m_supportsEncryption; }
    void setSupportsEncryption(bool supported);
    // Why the last change of launch at login failed; absent after a success.
    const std::optional<QString> &launchAtLoginError() const { return m_launchAtLoginError; }
    bool automaticallyChecksForUpdates() const { return m_automaticallyChecksForUpdates; }
    // Passes the value on to the updater every time, also when it is the current one.
    void setAutomaticallyChecksForUpdates(bool enabled);
    const std::optional<QDateTime> &lastUpdateCheck() const { return m_lastUpdateCheck; }
    // The last update check that failed, when none completed after it; read with the date of the last check.
    const std::optional<UpdateCheckFailure> &lastUpdateFailure() const { return m_lastUpdateFailure; }
    // Whether a desktop notification follows each change ("Show a notification after each change"); kept in the
    // application's QSettings, not in the settings file.
    bool offersNotifications() const { return m_checkOptions != nullptr; }
    bool showsNotifications() const;
    void setShowsNotifications(bool shown);
    // Whether a switch in the menu sends every lookup to the chosen servers ("Send every lookup to the chosen
    // servers"); kept with the notifications' switch, and offered where it is.
    bool switchesExclusively() const;
    void setSwitchesExclusively(bool exclusive);
    // False for a build whose updates come with the distribution: its automatic checks cannot be switched on.
    bool hasUpdateFeed() const;
    // Why the last save failed; absent before the first save and after a successful one.
    const std::optional<QString> &saveError() const { return m_saveError; }
    // Why the settings shown are the defaults although a settings file is there (it could not be read, nor
    // moved aside); absent when they come from the file or the file was missing or set aside. Fixed at creation.
    const std::optional<QString> &defaultsReason() const { return m_defaultsReason; }
    // What the administrator provides and locks (ManagedConfiguration), as last read.
    const ManagedConfiguration &managed() const { return m_managed; }
    // Reads the administrator's files again; settingsChanged() when they changed.
    void refreshManaged();
    // The managed preset of this id.
    std::optional<DNSPreset> managedPreset(const QUuid &id) const;
    // Set when this window's first read found the settings file unusable and moved it aside: says where.
    const std::optional<QString> &movedAside() const { return m_movedAside; }

    // A preset of the working copy, addressed as a row addresses it: by id and, should a hand-edited file hold
    // the id twice, by which of them (0 for the first). Reading gives none once it is gone; writing replaces it
    // in the working copy without saving (the row saves through persist()).
    std::optional<DNSPreset> preset(const QUuid &id, qsizetype occurrence = 0) const;
    void setPreset(const DNSPreset &preset, qsizetype occurrence = 0);

    // Saves the working copy. When the file changed since this model last read or saved it, the changes made here
    // are carried over onto the file as it is now (SettingsMerge::rebasing), the working copy becomes that, and
    // that is saved. A blank preset name is saved as the name that preset had in the last record handed to the
    // store; the working copy keeps the blank. A failed save is kept in saveError() until one succeeds; the file
    // keeps what was last saved, and the menu goes on from it. A file that is there but cannot be read is never
    // replaced: nothing is saved and saveError() says why.
    void persist();
    void setVisible(const NetworkServiceInfo &service, bool visible);
    // Appends "New Preset" with the server 1.1.1.1.
    void addPreset();
    // A preset taken out of the list, and the place it had there.
    struct RemovedPreset
    {
        qsizetype index = 0;
        DNSPreset preset{};
    };
    // Removes every preset with this id: what was removed, in list order.
    QList<RemovedPreset> deletePreset(const QUuid &id);
    // Puts presets that deletePreset() removed back at their places (at the end where the list has grown
    // shorter since), and saves.
    void restorePresets(const QList<RemovedPreset> &removed);
    // -1 moves one place earlier, +1 one place later; saves also when nothing moved.
    void movePreset(const QUuid &id, qint64 by);
    // Merges the presets of an exported document into the working copy (a preset of the same id is updated in
    // place, the others are appended) and saves: the number of presets the document held. When the document breaks
    // a rule, or the merged settings would be larger than the settings file may be, nothing changes and the error
    // names the first bad entry or the limit; when the save fails the working copy keeps the merged presets, as
    // after any failed save, and the error says so.
    std::expected<qsizetype, QString> importPresets(const QByteArray &document);
    // The presets as they are saved (a blank name as the name last saved), to export.
    QList<DNSPreset> exportedPresets() const;
    void refreshUpdateStatus();
    // Registers or unregisters the login item; only a success changes and saves the settings.
    void setLaunchAtLogin(bool enabled);
    // Starts an update check that the person asked for.
    void checkForUpdatesNow();

Q_SIGNALS:
    void settingsChanged();
    void servicesChanged();
    void supportsEncryptionChanged();
    void launchAtLoginErrorChanged();
    void automaticallyChecksForUpdatesChanged();
    void showsNotificationsChanged();
    void switchesExclusivelyChanged();
    void lastUpdateCheckChanged();
    void lastUpdateFailureChanged();
    void saveErrorChanged();

private:
    SettingsStore::Loaded loadFromStore() const;
    void setSettings(AppSettings settings);
    void setLaunchAtLoginError(std::optional<QString> error);
    void setLastUpdateCheck(std::optional<QDateTime> date);
    void setSaveError(std::optional<QString> error);

    AppSettings m_settings;
    QList<NetworkServiceInfo> m_services;
    bool m_supportsEncryption = false;
    std::optional<QString> m_launchAtLoginError;
    bool m_automaticallyChecksForUpdates = false;
    std::optional<QDateTime> m_lastUpdateCheck;
    std::optional<UpdateCheckFailure> m_lastUpdateFailure;
    std::optional<QString> m_saveError;
    std::optional<QString> m_defaultsReason;
    std::optional<QString> m_movedAside;
    ManagedConfiguration m_managed;
    SettingsStore &m_store;
    NetworkConfig &m_network;
    Updater &m_updater;
    LoginItem &m_loginItem;
    CheckOptions *m_checkOptions;
    AppSettings m_lastPersisted;
    AppSettings m_onDisk; // the file's record as last read or saved here
};

} // namespace nimbrel
