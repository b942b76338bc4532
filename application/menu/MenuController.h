#pragma once

#include "application/checks/SwitchChecking.h"
#include "application/menu/MenuLine.h"
#include "application/menu/StatusMenu.h"
#include "application/shared/Alert.h"
#include "application/updates/Updater.h"
#include "core/AuthorizationHolder.h"
#include "core/GlobalDnsConfig.h"
#include "core/LoginItem.h"
#include "core/ManagedConfiguration.h"
#include "core/NetworkConfig.h"
#include "core/PanelItem.h"
#include "core/SettingsCache.h"
#include "core/SettingsStore.h"
#include "core/SpeedTest.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace nimbrel {

class MenuRenderer;
class TrayItem;
class SettingsWindowController;
class SwitchFollowUp;

// The tray icon and its menu: brought up to date with the settings and the network at an opening, it applies the
// chosen preset and reports a failed change in an alert. Given the parts for them, it follows each change with
// the checks and the notification of SwitchFollowUp; without them, a change is all that happens. It owns the
// long-lived objects the menu and the settings window share; nothing reads the settings or the network before
// the menu is first opened. Given NetworkManager's global DNS, it shows it, refuses a connection's switch while it is
// in force unless the user turns it off, and offers it as the choice for "All Networks" where it reaches the
// resolver.
class MenuController : public QObject
{
    Q_OBJECT

public:
    // Hands out the network store backend; called on first use only, so that the entry point can make it then.
    using NetworkStoreFactory = std::function<NetworkStore &()>;

    MenuController(const QString &settingsDirectory, Authority &authority, NetworkStoreFactory makeNetworkStore,
                   std::unique_ptr<Updater> updater, AlertPresenter &alerts, LoginItem &loginItem, SpeedTest &speedTest,
                   std::optional<SwitchChecking> checking = std::nullopt, GlobalDns *globalDns = nullptr,
                   QObject *parent = nullptr);
    ~MenuController() override;

    // Creates the tray icon with its (still empty) menu: drawn by the panel that hosts the item when given one, else
    // as Qt makes it.
    void attach(std::unique_ptr<PanelItem> panelItem = nullptr);

    // Brings the menu up to date with the settings and the network: called just before it opens. Lines that did
    // not change keep their actions; when nothing the menu shows changed since the last time (the settings file,
    // NetworkManager's count of changes, the checks' findings, the screen's height), nothing is read.
    void menuWillOpen();

    // The menu's lines as the next opening would show them.
    QList<MenuLine> describeMenu();

    void selectPreset(const PresetSelection &selection);
    // Brings up the settings window, made on the first call and reused after.
    void openSettings();
    void quit();

    QMenu *menu() const { return m_menu.get(); }
    TrayItem *statusItem() const { return m_statusItem.get(); }
    SettingsWindowController *settingsWindowController() const { return m_settingsWindowController.get(); }
    // What follows each change; none without the parts for it.
    SwitchFollowUp *followUp() const { return m_followUp.get(); }

private:
    // The settings as the menu reads them; a file that could not be used and was moved aside is named, once.
    AppSettings loadSettings();
    // What the administrator provides and locks; a file of theirs that could not be used is named, once.
    ManagedConfiguration readManaged();
    NetworkConfig &network();
    StatusMenu::Input readMenuInput();
    void showToolTip(const StatusMenu::Input &input);
    void refreshToolTip();
    // Reads again, in the background, where the system sends names (who else is asked besides a connection's
    // servers); the menu shows what was read last, and the tooltip is refreshed when the reading is in.
    void refreshTargets();
    // The same for an opening of the menu, put off until the panel has drawn it: a reading's thread would share the
    // processor with the panel's next call. At most once a second, however often the menu opens.
    void refreshTargetsAfterOpening();
    // The height a menu may take on the screen it opens on.
    int availableHeight() const;
    void choose(const MenuLine &line);
    void presentError(const DNSApplyError &error);
    // Applies the servers (automatic DNS for none) and tells the user of a failure or of what was left out.
    std::optional<DNSApplyNotice> change(const ServiceID &service, const QStringList &servers,
                                         NetworkConfig::Reach reach = NetworkConfig::Reach::shared,
                                         DnsEncryption encryption = DnsEncryption::none);
    // Whether a switch from the menu sends every lookup to the chosen servers (the General setting).
    NetworkConfig::Reach menuReach() const;
    // What follows a change that was made.
    void followUp(const PresetSelection &selection, const DNSReadResult &before, const DNSApplyNotice &notice,
                  NetworkConfig::Reach reach);
    // What the DNS before a change is called where going back to it is offered; empty where it is not (it could not
    // be read, or the administrator allows only their presets and it is none of them).
    QString goingBackLabel(const DNSReadResult &before, const AppSettings &settings);
    void goBack(const NetworkServiceInfo &service, const QStringList &servers, DnsEncryption encryption,
                const QString &label);
    // Whether a connection may be switched now: with NetworkManager's global DNS in force, only once the user had
    // it turned off (asked in an alert).
    bool mayChangeConnection(const PresetSelection &selection);
    // Sets the servers as the global DNS of every network, or clears it for none, and checks them as a switch.
    void changeAllNetworks(const PresetSelection &selection);
    // Sets or clears the global DNS and tells the user of a failure; whether it was changed.
    bool changeGlobalDns(const QStringList &servers);
    // What the checks after a switch call the global DNS: a service without an identifier or a device.
    static NetworkServiceInfo allNetworks();
    // Writes the servers of a change again as the only ones asked, and checks them again.
    void useOnly(const NetworkServiceInfo &service, const QStringList &servers, DnsEncryption encryption,
                 const QString &choice);

    SettingsStore m_store;
    SettingsCache m_settings; // the menu's reads; the settings window saves through m_store
    AuthorizationHolder m_authorization;
    NetworkStoreFactory m_networkStore;
    std::unique_ptr<NetworkConfig> m_network;
    std::unique_ptr<GlobalDnsConfig> m_globalDns; // none without a backend for it
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<MenuRenderer> m_renderer; // goes before the menu
    std::unique_ptr<TrayItem> m_statusItem;
    std::unique_ptr<SettingsWindowController> m_settingsWindowController;
    std::optional<SwitchChecking> m_checking;
    std::unique_ptr<SwitchFollowUp> m_followUp;
    QSet<QString> m_namedProblems; // the administrator's files that could not be used, as already said
    AlertPresenter &m_alerts;
    LoginItem &m_loginItem;
    SpeedTest &m_speedTest;
    QTimer m_toolTipRefresh;
    std::optional<QList<LookupTarget>> m_targets; // none until read, or when the last reading failed
    bool m_readingTargets = false;
    QElapsedTimer m_targetsAsked; // since the last reading began
    QTimer m_targetsLater;        // the reading an opening put off
    // What the menu was last brought up to date with, besides the settings file; none until the first time, and
    // none again once something it shows changed.
    struct Shown
    {
        quint64 network = 0;
        int height = 0;
        QList<std::optional<FileStamp>> managed; // the administrator's files
    };
    std::optional<Shown> m_shown;
};

} // namespace nimbrel
