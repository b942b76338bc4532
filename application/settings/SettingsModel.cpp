/*
 * Keeps a working copy of the settings in step with a file that others may also change. An edit
 * copies m_settings, alters the copy, hands it to setSettings(), which tells the views, and then
 * calls persist(); setPreset() alone leaves the saving to its caller. persist() reads the file
 * again and uses m_onDisk, the record last seen there, to tell this window's changes from those
 * made elsewhere. m_lastPersisted supplies names for presets whose name is blank at the moment.
 * Update checks, the login item and the notification switches go through the shared objects given
 * to the constructor.
 */
#include "application/settings/SettingsModel.h"

#include "application/checks/CheckOptions.h"
#include "application/updates/Updater.h"
#include "core/NetworkConfig.h"
#include "core/PresetOrdering.h"
#include "core/PresetTransfer.h"
#include "core/ServiceFilter.h"
#include "core/ServiceNames.h"
#include "core/SettingsMerge.h"
#include "core/SettingsStore.h"

#include <QFileInfo>

namespace nimbrel {

namespace {

// Where the occurrence-th preset with this id sits in the list, or -1.
qsizetype indexOf(const QList<DNSPreset> &presets, const QUuid &id, qsizetype occurrence)
{
    for (qsizetype i = 0; i < presets.size(); ++i) {
        // The count goes down only on a matching id, since && skips it otherwise. With ids A, B, A
        // and occurrence 1, the first A lowers it to 0 and the second A returns index 2.
        if (presets[i].id == id && occurrence-- == 0)
            return i;
    }
    return -1;
}

} // namespace

SettingsModel::SettingsModel(SettingsStore &store, NetworkConfig &network, Updater &updater, LoginItem &loginItem,
                             CheckOptions *checkOptions, QObject *parent)
    : QObject(parent), m_store(store), m_network(network), m_updater(updater), m_loginItem(loginItem),
      m_checkOptions(checkOptions)
{
    m_automaticallyChecksForUpdates = m_updater.automaticChecksEnabled();
    m_lastUpdateCheck = m_updater.lastCheckDate();
    m_lastUpdateFailure = m_updater.lastCheckFailure();
    // Loading waits for the constructor's body because it uses m_store and m_network, which are
    // declared, and so initialised, after m_settings.
    SettingsStore::Loaded loaded = loadFromStore();
    m_settings = std::move(loaded.settings);
    m_defaultsReason = std::move(loaded.defaultsReason);
    m_movedAside = std::move(loaded.movedAside);
    m_lastPersisted = m_settings;
    // Both reference records start equal to the working copy, so the first persist() sees only
    // changes made after this point as the window's own.
    m_onDisk = m_settings;
    setServices(m_network.services());
    setSupportsEncryption(m_network.supportsEncryption());
    m_managed = ManagedConfiguration::read(ManagedConfiguration::systemFolders());
}

void SettingsModel::refreshManaged()
{
    ManagedConfiguration read = ManagedConfiguration::read(ManagedConfiguration::systemFolders());
    // An unchanged read stays silent, so the views are not rebuilt for nothing. A changed one uses
    // settingsChanged() although m_settings is the same, because the views read managed() from
    // this model too.
    if (read == m_managed)
        return;
    m_managed = std::move(read);
    Q_EMIT settingsChanged();
}

std::optional<DNSPreset> SettingsModel::managedPreset(const QUuid &id) const
{
    for (const DNSPreset &preset : m_managed.presets) {
        if (preset.id == id)
            return preset;
    }
    return std::nullopt;
}

void SettingsModel::setServices(QList<NetworkServiceInfo> services)
{
    m_services = std::move(services);
    Q_EMIT servicesChanged();
}

void SettingsModel::setSupportsEncryption(bool supported)
{
    m_supportsEncryption = supported;
    Q_EMIT supportsEncryptionChanged();
}

bool SettingsModel::showsNotifications() const
{
    return m_checkOptions && m_checkOptions->showsNotifications();
}

void SettingsModel::setShowsNotifications(bool shown)
{
    if (!m_checkOptions)
        return;
    m_checkOptions->setShowsNotifications(shown);
    Q_EMIT showsNotificationsChanged();
}

bool SettingsModel::switchesExclusively() const
{
    return m_checkOptions && m_checkOptions->switchesExclusively();
}

void SettingsModel::setSwitchesExclusively(bool exclusive)
{
    if (!m_checkOptions)
        return;
    m_checkOptions->setSwitchesExclusively(exclusive);
    Q_EMIT switchesExclusivelyChanged();
}

void SettingsModel::setAutomaticallyChecksForUpdates(bool enabled)
{
    m_automaticallyChecksForUpdates = enabled;
    // Listeners run before the updater is told, so during this signal they should read the value
    // from the model.
    Q_EMIT automaticallyChecksForUpdatesChanged();
    m_updater.setAutomaticChecksEnabled(m_automaticallyChecksForUpdates);
}

std::optional<DNSPreset> SettingsModel::preset(const QUuid &id, qsizetype occurrence) const
{
    const qsizetype index = indexOf(m_settings.presets, id, occurrence);
    if (index < 0)
        return std::nullopt;
    return m_settings.presets[index];
}

void SettingsModel::setPreset(const DNSPreset &preset, qsizetype occurrence)
{
    const qsizetype index = indexOf(m_settings.presets, preset.id, occurrence);
    if (index < 0)
        return;
    AppSettings changed = m_settings;
    changed.presets[index] = preset;
    setSettings(std::move(changed));
}

SettingsStore::Loaded SettingsModel::loadFromStore() const
{
    // The same resolver as the menu's and the command line's.
    return m_store.loadReporting(ServiceNames::resolver([this]() -> const NetworkConfig & { return m_network; }));
}

void SettingsModel::persist()
{
    // The file may have changed since this window read it (an import on the command line, another program): the
    // changes made here go on top of it, never a stale whole record over it.
    const SettingsStore::Loaded current = loadFromStore();
    // Returning here leaves the working copy and both reference records as they were, so the next
    // persist() tries again with the same changes.
    if (current.defaultsReason) {
        // Saving now would put this window's copy in place of a file that is there but could not be read.
        setSaveError(tr("the settings file could not be read, so nothing was saved: %1").arg(*current.defaultsReason));
        return;
    }
    // A file that is gone (deleted, or moved aside as unusable) holds nothing to keep: the working copy is saved.
    if (current.settings != m_onDisk && QFileInfo::exists(m_store.documentPath())) {
        // A three-way merge: what differs between m_onDisk and m_settings is this window's work,
        // and it is put on top of the record just read.
        AppSettings rebased = SettingsMerge::rebasing(m_onDisk, m_settings, current.settings);
        // The base moves on before the save. Should the save fail, the next merge still starts
        // from what the file really holds.
        m_onDisk = current.settings;
        setSettings(std::move(rebased));
    }

    // Names come first from the last record handed to the store, then from the file's record for
    // presets still blank. Only the record to save is filled in; m_settings keeps the blank, so a
    // name being retyped is not put back under the person's hands.
    AppSettings record = m_settings.replacingBlankPresetNames(m_lastPersisted).replacingBlankPresetNames(m_onDisk);
    // After a failed save the next change writes the whole record again.
    const auto saved = m_store.save(record);
    if (saved) {
        m_onDisk = record;
        if (m_saveError)
            setSaveError(std::nullopt);
    } else {
        setSaveError(saved.error());
    }
    // Updated after a failed save too, unlike m_onDisk: this is the last record handed over, not
    // the last one written.
    m_lastPersisted = std::move(record);
}

void SettingsModel::setVisible(const NetworkServiceInfo &service, bool visible)
{
    // One toggle yields both lists, and they are replaced together so that they agree with each
    // other.
    const ServiceFilter::Toggle toggle = ServiceFilter::applyingToggle(service, visible, m_settings, m_services);
    AppSettings changed = m_settings;
    changed.visibleServices = toggle.visibleServices;
    changed.unresolvedServiceNames = toggle.unresolvedServiceNames;
    setSettings(std::move(changed));
    persist();
}

void SettingsModel::addPreset()
{
    AppSettings changed = m_settings;
    changed.presets.append(
        DNSPreset{QUuid::createUuid(), PresetTransfer::fallbackName(), QStringList{QStringLiteral("1.1.1.1")}});
    setSettings(std::move(changed));
    persist();
}

QList<SettingsModel::RemovedPreset> SettingsModel::deletePreset(const QUuid &id)
{
    // Indices are taken from the list before anything is removed, which is what restorePresets()
    // relies on. Deleting X from X, B, X records 0 and 2; inserting at 0 and then at 2 brings back
    // X, B, X.
    QList<RemovedPreset> removed;
    AppSettings changed = m_settings;
    for (qsizetype i = 0; i < m_settings.presets.size(); ++i) {
        if (m_settings.presets.at(i).id == id)
            removed.append({i, m_settings.presets.at(i)});
    }
    changed.presets.removeIf([&id](const DNSPreset &preset) { return preset.id == id; });
    setSettings(std::move(changed));
    persist();
    return removed;
}

void SettingsModel::restorePresets(const QList<RemovedPreset> &removed)
{
    // Inserting needs the entries in ascending order, and the index is capped at the list's size
    // because QList accepts no position beyond its end.
    AppSettings changed = m_settings;
    // In list order, each index is the place it had among those before it.
    for (const RemovedPreset &entry : removed)
        changed.presets.insert(std::min(entry.index, changed.presets.size()), entry.preset);
    setSettings(std::move(changed));
    persist();
}

void SettingsModel::movePreset(const QUuid &id, qint64 by)
{
    AppSettings changed = m_settings;
    changed.presets = PresetOrdering::moving(m_settings.presets, id, by);
    setSettings(std::move(changed));
    persist();
}

std::expected<qsizetype, QString> SettingsModel::importPresets(const QByteArray &document)
{
    const auto imported = PresetTransfer::read(document);
    if (!imported)
        return std::unexpected(
            tr("%1. Nothing was changed; correct the file and import it again.").arg(imported.error()));
    AppSettings changed = m_settings;
    // Merged into a separate copy, so a document that fails the size check leaves the working copy
    // untouched and sends no signal.
    changed.presets = PresetTransfer::merging(m_settings.presets, *imported);
    if (const auto tooLarge = PresetTransfer::sizeError(changed))
        return std::unexpected(tr("%1. Nothing was imported.").arg(*tooLarge));
    setSettings(std::move(changed));
    persist();
    // persist() has just set or cleared this error, so it speaks of this save and not an earlier
    // one.
    if (m_saveError)
        return std::unexpected(tr("the presets are in the list but couldn't be saved: %1").arg(*m_saveError));
    // Counts the document's presets, updated ones included: three presets of which two were
    // already listed give 3.
    return imported->size();
}

QList<DNSPreset> SettingsModel::exportedPresets() const
{
    return m_settings.replacingBlankPresetNames(m_lastPersisted).presets;
}

void SettingsModel::refreshUpdateStatus()
{
    // During this first signal lastUpdateFailure() still holds the earlier value; a view that
    // shows both must read again on lastUpdateFailureChanged().
    setLastUpdateCheck(m_updater.lastCheckDate());
    m_lastUpdateFailure = m_updater.lastCheckFailure();
    Q_EMIT lastUpdateFailureChanged();
}

bool SettingsModel::hasUpdateFeed() const
{
    return m_updater.hasFeed();
}

void SettingsModel::setLaunchAtLogin(bool enabled)
{
    // The login item is changed first, so the saved setting never claims a registration that
    // failed.
    const auto result = enabled ? m_loginItem.registerItem() : m_loginItem.unregisterItem();
    if (!result) {
        setLaunchAtLoginError((enabled ? tr("Couldn't enable launch at login. Check that your autostart folder can be "
                                            "written. (%1)")
                                       : tr("Couldn't disable launch at login. Check that your autostart folder can "
                                            "be written. (%1)"))
                                  .arg(result.error()));
        return;
    }
    setLaunchAtLoginError(std::nullopt);
    AppSettings changed = m_settings;
    changed.launchAtLogin = enabled;
    setSettings(std::move(changed));
    persist();
}

void SettingsModel::checkForUpdatesNow()
{
    m_updater.checkNow();
}

void SettingsModel::setSettings(AppSettings settings)
{
    m_settings = std::move(settings);
    // Slots connected directly run before this returns and already see the new settings, but the
    // file is not yet written.
    Q_EMIT settingsChanged();
}

void SettingsModel::setLaunchAtLoginError(std::optional<QString> error)
{
    m_launchAtLoginError = std::move(error);
    Q_EMIT launchAtLoginErrorChanged();
}

void SettingsModel::setLastUpdateCheck(std::optional<QDateTime> date)
{
    m_lastUpdateCheck = std::move(date);
    Q_EMIT lastUpdateCheckChanged();
}

void SettingsModel::setSaveError(std::optional<QString> error)
{
    m_saveError = std::move(error);
    Q_EMIT saveErrorChanged();
}

} // namespace nimbrel
