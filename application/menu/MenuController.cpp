#include "application/menu/MenuController.h"

#include "application/checks/CheckTexts.h"
#include "application/checks/SwitchFollowUp.h"
#include "application/menu/MenuPlacement.h"
#include "application/menu/MenuRenderer.h"
#include "application/menu/PanelTrayItem.h"
#include "application/menu/StatusMenu.h"
#include "application/menu/SystemTrayItem.h"
#include "application/menu/TrayIcon.h"
#include "application/settings/SettingsWindowController.h"
#include "application/shared/ChangeTexts.h"
#include "application/shared/GlobalDnsTexts.h"
#include "core/DnsSwitch.h"
#include "core/OtherServers.h"
#include "core/ServerEntry.h"
#include "core/ServiceFilter.h"
#include "core/ServiceNames.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace nimbrel {

int MenuController::availableHeight() const
{
    // The screen the icon is on; panels that draw the menu themselves give no position: the primary screen.
    const QRect icon = m_statusItem ? m_statusItem->geometry() : QRect();
    const QScreen *screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : std::numeric_limits<int>::max();
}

MenuController::MenuController(const QString &settingsDirectory, Authority &authority,
                               NetworkStoreFactory makeNetworkStore, std::unique_ptr<Updater> updater,
                               AlertPresenter &alerts, LoginItem &loginItem, SpeedTest &speedTest,
                               std::optional<SwitchChecking> checking, GlobalDns *globalDns, QObject *parent)
    : QObject(parent), m_store(settingsDirectory), m_settings(m_store), m_authorization(authority),
      m_networkStore(std::move(makeNetworkStore)), m_updater(std::move(updater)), m_checking(checking),
      m_alerts(alerts), m_loginItem(loginItem), m_speedTest(speedTest)
{
    if (globalDns)
        m_globalDns = std::make_unique<GlobalDnsConfig>(*globalDns, m_authorization);
    if (m_checking) {
        m_followUp = std::make_unique<SwitchFollowUp>(
            *m_checking, m_alerts,
            [this](const NetworkServiceInfo &service, const QStringList &servers, DnsEncryption encryption,
                   const QString &label) { goBack(service, servers, encryption, label); },
            [this](const NetworkServiceInfo &service, const QStringList &servers, DnsEncryption encryption,
                   const QString &choice) { useOnly(service, servers, encryption, choice); });
        // A warning sign may have come or gone with the checks.
        connect(m_followUp.get(), &SwitchFollowUp::checked, this, [this] { m_shown.reset(); });
        connect(m_followUp.get(), &SwitchFollowUp::checked, this, &MenuController::refreshToolTip);
        connect(m_followUp.get(), &SwitchFollowUp::checked, this, &MenuController::refreshTargets);
    }
    m_toolTipRefresh.setSingleShot(true);
    m_toolTipRefresh.setInterval(1000);
    connect(&m_toolTipRefresh, &QTimer::timeout, this, &MenuController::refreshToolTip);
    connect(&m_toolTipRefresh, &QTimer::timeout, this, &MenuController::refreshTargets);
    m_targetsLater.setSingleShot(true);
    connect(&m_targetsLater, &QTimer::timeout, this, &MenuController::refreshTargets);
}

MenuController::~MenuController() = default;

NetworkConfig &MenuController::network()
{
    if (!m_network)
        m_network = std::make_unique<NetworkConfig>(m_networkStore(), m_authorization);
    return *m_network;
}

void MenuController::attach(std::unique_ptr<PanelItem> panelItem)
{
    m_menu = std::make_unique<QMenu>();
    m_renderer = std::make_unique<MenuRenderer>(*m_menu, [this](const MenuLine &line) { choose(line); });
    connect(m_menu.get(), &QMenu::aboutToShow, this, &MenuController::menuWillOpen);
    // What the opening drew stays in Qt's pixmap cache, whose timer would wake the idle process half a minute later
    // to tidy it; emptied once the menu closes, it has nothing to tidy and the timer stops.
    connect(m_menu.get(), &QMenu::aboutToHide, this, [] { QPixmapCache::clear(); });
    // Until its first opening the menu holds the application's own lines, read from nowhere: a panel that draws the
    // menu asks for an update only of a menu that has lines, and takes the whole one at the opening.
    StatusMenu::Input unread{QCoreApplication::applicationVersion(), AppSettings{}, {}, true};
    m_renderer->render(StatusMenu::describe(unread), std::numeric_limits<int>::max());

    if (panelItem)
        m_statusItem = std::make_unique<PanelTrayItem>(*m_menu, TrayIcon::make(), std::move(panelItem));
    else
        m_statusItem = std::make_unique<SystemTrayItem>(*m_menu, TrayIcon::make());
    m_statusItem->setToolTip(QStringLiteral("Nimbrel"));
    // A left click opens the same menu as a right click: the menu is all there is. It opens once the click has
    // been answered, with the panel's tooltip put away first: opened inside the activation, it came up under a
    // tooltip that then stayed on screen.
    connect(m_statusItem.get(), &TrayItem::activated, this, [this](QPoint pointer) {
        QTimer::singleShot(0, this, [this, pointer] {
            QToolTip::hideText();
            const QRect icon = m_statusItem ? m_statusItem->geometry() : QRect();
            const QScreen *screen = QGuiApplication::screenAt(icon.isValid() ? icon.center() : pointer);
            m_menu->popup(
                MenuPlacement::topLeft(icon, m_menu->sizeHint(), screen ? screen->geometry() : QRect(), pointer));
        });
    });
}

StatusMenu::Input MenuController::readMenuInput()
{
    NetworkConfig &config = network();
    AppSettings settings = loadSettings();
    // The administrator's presets first; only those where they say so, and no automatic DNS where they forbid it.
    const ManagedConfiguration managed = readManaged();
    settings.presets = managed.shownWith(settings.presets);
    StatusMenu::Input input{QCoreApplication::applicationVersion(),
                            settings,
                            {},
                            true,
                            config.availability(),
                            GlobalDnsState(),
                            false,
                            false};
    input.offersAutomatic = managed.allowsAutomatic();
    // Without NetworkManager a line says so in place of the services.
    if (input.network != NetworkStore::Availability::available)
        return input;
    // Asked once for the whole menu, and only when a preset asks for encryption.
    if (std::ranges::any_of(settings.presets,
                            [](const DNSPreset &preset) { return preset.encryption != DnsEncryption::none; }))
        input.encryptionSupported = config.supportsEncryption();
    if (m_globalDns) {
        input.globalDns = m_globalDns->inForce().value_or(GlobalDnsState());
        input.allNetworks = m_globalDns->reachesResolver();
        const DNSReadResult global =
            input.globalDns.set ? DNSReadResult::withServers(input.globalDns.servers) : DNSReadResult::notConfigured();
        input.allNetworksNotInUse = m_followUp && m_followUp->warns(allNetworks().id, global);
    }
    const QList<NetworkServiceInfo> services = config.services();
    const QList<LookupTarget> targets = m_targets ? OtherServers::named(*m_targets, services) : QList<LookupTarget>();
    for (const NetworkServiceInfo &service : ServiceFilter::visible(services, settings)) {
        const DNSReadResult dns = config.currentDNS(service.id);
        // Others are named only for an active connection with servers of its own.
        const bool chosen = service.enabled && !service.device.isEmpty() && dns.kind == DNSReadResult::Kind::servers;
        input.services.append(
            {service, dns, m_followUp && m_followUp->warns(service.id, dns),
             chosen ? OtherServers::find(dns.servers, service.device, targets) : OtherServers::Finding{}});
    }
    return input;
}

void MenuController::refreshTargets()
{
    // With the checks after a switch turned off, the system's use is not read at all.
    if (m_checking && !m_checking->options.checksAfterSwitch() && m_targets) {
        m_targets.reset();
        m_shown.reset();
    }
    if (!m_checking || !m_checking->options.checksAfterSwitch() || m_readingTargets)
        return;
    m_readingTargets = true;
    m_targetsLater.stop();
    m_targetsAsked.start();
    m_checking->resolver.readTargets([self = QPointer(this)](const SystemResolver::Targets &targets) {
        if (!self)
            return;
        self->m_readingTargets = false;
        std::optional<QList<LookupTarget>> read = targets ? std::optional(*targets) : std::nullopt;
        // Read again after the openings, they seldom change: the tooltip is made again only when they did.
        if (read == self->m_targets)
            return;
        self->m_targets = std::move(read);
        self->m_shown.reset();
        self->refreshToolTip();
    });
}

QList<MenuLine> MenuController::describeMenu()
{
    return StatusMenu::describe(readMenuInput());
}

ManagedConfiguration MenuController::readManaged()
{
    ManagedConfiguration managed = ManagedConfiguration::read(ManagedConfiguration::systemFolders());
    // A file of the administrator's that could not be used is named once, not at every opening.
    for (const QString &problem : std::as_const(managed.problems)) {
        if (m_namedProblems.contains(problem))
            continue;
        m_namedProblems.insert(problem);
        const QString summary = tr("Nimbrel could not use a file of your administrator's");
        if (m_checking)
            m_checking->notifier.notify(summary, problem);
        else
            m_alerts.present(Alert{summary, problem, Alert::Style::warning, {}});
    }
    return managed;
}

AppSettings MenuController::loadSettings()
{
    AppSettings settings =
        m_settings.load(ServiceNames::resolver([this]() -> const NetworkConfig & { return network(); }));
    // The presets would just vanish: said once, with the path the file went to.
    if (const std::optional<QString> moved = m_settings.takeMovedAside()) {
        const QString summary = tr("Nimbrel could not use its settings file");
        if (m_checking)
            m_checking->notifier.notify(summary, *moved);
        else
            m_alerts.present(Alert{summary, *moved, Alert::Style::warning, {}});
    }
    return settings;
}

void MenuController::menuWillOpen()
{
    // Counted before the reads: a change that comes in while they run shows at the next opening.
    const Shown now{network().changeCount(), availableHeight(),
                    ManagedConfiguration::stamps(ManagedConfiguration::systemFolders())};
    const qint64 clock = SettingsCache::systemClock();
    const bool managedSettled = std::ranges::all_of(
        now.managed, [clock](const std::optional<FileStamp> &stamp) { return !stamp || stamp->isSettled(clock); });
    if (!m_shown || m_shown->network != now.network || m_shown->height != now.height ||
        m_shown->managed != now.managed || !managedSettled || !m_settings.isCurrent()) {
        const StatusMenu::Input input = readMenuInput();
        m_renderer->render(StatusMenu::describe(input), now.height);
        showToolTip(input);
        m_shown = now;
    }
    // For the next opening: the system's use may have changed without a switch (a VPN came up).
    refreshTargetsAfterOpening();
}

void MenuController::refreshTargetsAfterOpening()
{
    // Once the panel has drawn the menu, and at most once a second however often it opens.
    constexpr qint64 drawn = 250;
    constexpr qint64 interval = 1000;
    if (m_targetsLater.isActive())
        return;
    const qint64 since = m_targetsAsked.isValid() ? m_targetsAsked.elapsed() : interval;
    m_targetsLater.start(int(std::max(drawn, interval - since)));
}

void MenuController::showToolTip(const StatusMenu::Input &input)
{
    // The same tooltip again would go to the panel again.
    if (m_statusItem)
        m_statusItem->setToolTip(StatusMenu::toolTip(input));
}

void MenuController::refreshToolTip()
{
    if (m_statusItem)
        showToolTip(readMenuInput());
}

void MenuController::choose(const MenuLine &line)
{
    switch (line.action) {
    case MenuLine::Action::selectPreset:
        if (line.selection)
            selectPreset(*line.selection);
        break;
    case MenuLine::Action::checkForUpdates:
        m_updater->checkNow();
        break;
    case MenuLine::Action::openSettings:
        openSettings();
        break;
    case MenuLine::Action::quit:
        quit();
        break;
    case MenuLine::Action::none:
        break;
    }
}

void MenuController::selectPreset(const PresetSelection &selection)
{
    if (selection.allNetworks) {
        changeAllNetworks(selection);
        refreshToolTip();
        return;
    }
    if (!mayChangeConnection(selection))
        return;
    // Read before the change: what going back restores.
    const DNSReadResult before = m_followUp ? network().currentDNS(selection.service) : DNSReadResult();
    const NetworkConfig::Reach reach = menuReach();
    if (const std::optional<DNSApplyNotice> notice =
            change(selection.service, selection.servers, reach, selection.encryption);
        notice && m_followUp)
        followUp(selection, before, *notice, reach);
    // NetworkManager tells its clients of the change a moment after the write: read again now and once more then.
    refreshToolTip();
    m_toolTipRefresh.start();
}

NetworkConfig::Reach MenuController::menuReach() const
{
    return m_checking && m_checking->options.switchesExclusively() ? NetworkConfig::Reach::exclusive
                                                                   : NetworkConfig::Reach::shared;
}

std::optional<DNSApplyNotice> MenuController::change(const ServiceID &service, const QStringList &servers,
                                                     NetworkConfig::Reach reach, DnsEncryption encryption)
{
    // NetworkManager's signals tell of the change too; the menu does not wait for them.
    m_shown.reset();
    // A preset without servers switches to automatic, like the Automatic line.
    const auto applied = DnsSwitch::apply(network(), service, servers, reach, encryption);
    if (!applied) {
        if (applied.error().kind != DNSApplyError::Kind::cancelled)
            presentError(applied.error());
        return std::nullopt;
    }
    if (!applied->isQuiet()) {
        m_alerts.present(Alert{
            ChangeTexts::noticeTitle(*applied), ChangeTexts::noticeText(*applied), Alert::Style::information, {}});
    }
    return *applied;
}

void MenuController::followUp(const PresetSelection &selection, const DNSReadResult &before,
                              const DNSApplyNotice &notice, NetworkConfig::Reach reach)
{
    std::optional<NetworkServiceInfo> service;
    for (const NetworkServiceInfo &listed : network().services()) {
        if (listed.id == selection.service)
            service = listed;
    }
    if (!service)
        return;
    const QStringList written = notice.written(selection.servers);
    const AppSettings settings = loadSettings();
    // A preset without a name is called by its servers.
    const QString choice = selection.choice.isEmpty() ? written.join(QStringLiteral(", ")) : selection.choice;
    m_followUp->changed(SwitchFollowUp::Change{
        *service, choice, written, before.kind == DNSReadResult::Kind::servers ? before.servers : QStringList(),
        goingBackLabel(before, settings), notice, true, reach == NetworkConfig::Reach::exclusive, network().services(),
        selection.encryption, before.kind == DNSReadResult::Kind::servers ? before.encryption : DnsEncryption::none});
}

void MenuController::goBack(const NetworkServiceInfo &service, const QStringList &servers, DnsEncryption encryption,
                            const QString &label)
{
    // Going back is checked like any switch, so that its notification and the warning sign say what the system
    // does with the servers restored; nothing further to go back to is offered.
    if (service == allNetworks()) {
        if (m_globalDns && changeGlobalDns(servers) && m_followUp)
            m_followUp->changed(SwitchFollowUp::Change{service, label, servers, {}, {}, DNSApplyNotice(), true});
        return;
    }
    if (const std::optional<DNSApplyNotice> notice =
            change(service.id, servers, NetworkConfig::Reach::shared, encryption);
        notice && m_followUp)
        m_followUp->changed(SwitchFollowUp::Change{
            service, label, servers, {}, {}, *notice, true, false, network().services(), encryption});
    refreshToolTip();
    m_toolTipRefresh.start();
}

void MenuController::useOnly(const NetworkServiceInfo &service, const QStringList &servers, DnsEncryption encryption,
                             const QString &choice)
{
    // Checked again: the notification then says whether the system uses them now. Nothing to go back to is
    // offered; a switch without the option undoes it.
    if (const std::optional<DNSApplyNotice> notice =
            change(service.id, servers, NetworkConfig::Reach::exclusive, encryption);
        notice && m_followUp)
        m_followUp->changed(SwitchFollowUp::Change{
            service, choice, servers, {}, {}, *notice, true, true, network().services(), encryption});
    refreshToolTip();
    m_toolTipRefresh.start();
}

bool MenuController::mayChangeConnection(const PresetSelection &selection)
{
    const std::optional<GlobalDnsState> global = m_globalDns ? m_globalDns->inForce() : std::nullopt;
    if (!global)
        return true;
    QString connection = selection.service.raw;
    for (const NetworkServiceInfo &listed : network().services()) {
        if (listed.id == selection.service)
            connection = listed.name;
    }
    const QString choice = selection.choice.isEmpty() ? selection.servers.join(QStringLiteral(", ")) : selection.choice;
    Alert alert{GlobalDnsTexts::overrideLine(*global),
                GlobalDnsTexts::refusalText(*global, connection, choice,
                                            u'"' + GlobalDnsTexts::usePerConnectionButton() + u'"'),
                Alert::Style::warning,
                {}};
    // Set in NetworkManager's configuration files, it cannot be turned off from here: the alert only says where.
    if (global->fromConfiguration) {
        m_alerts.present(alert);
        return false;
    }
    alert.buttons = {GlobalDnsTexts::usePerConnectionButton(), tr("Cancel")};
    if (m_alerts.present(alert) != 0)
        return false;
    m_shown.reset();
    const auto cleared = m_globalDns->clear();
    if (!cleared && cleared.error().kind != DNSApplyError::Kind::cancelled)
        presentError(cleared.error());
    return cleared.has_value();
}

void MenuController::changeAllNetworks(const PresetSelection &selection)
{
    if (!m_globalDns)
        return;
    const GlobalDnsState before = m_globalDns->inForce().value_or(GlobalDnsState());
    if (!changeGlobalDns(selection.servers) || !m_followUp)
        return;
    // Checked as a connection's switch is: the system's resolver holds one list for every network here.
    const AppSettings settings = loadSettings();
    const DNSReadResult previous =
        before.set ? DNSReadResult::withServers(before.servers) : DNSReadResult::notConfigured();
    const QStringList written = ServerEntry::withoutRepeats(selection.servers);
    const QString choice = selection.choice.isEmpty() ? written.join(QStringLiteral(", ")) : selection.choice;
    m_followUp->changed(SwitchFollowUp::Change{allNetworks(), choice, written, previous.servers,
                                               goingBackLabel(previous, settings), DNSApplyNotice(), true});
}

QString MenuController::goingBackLabel(const DNSReadResult &before, const AppSettings &settings)
{
    const ManagedConfiguration managed = readManaged();
    return managed.allowsGoingBackTo(before) ? CheckTexts::choiceLabel(before, managed.allWith(settings.presets))
                                             : QString();
}

NetworkServiceInfo MenuController::allNetworks()
{
    return NetworkServiceInfo{ServiceID(), GlobalDnsTexts::allNetworksName(), {}, {}, true};
}

bool MenuController::changeGlobalDns(const QStringList &servers)
{
    m_shown.reset();
    const auto applied = servers.isEmpty() ? m_globalDns->clear() : m_globalDns->apply(servers);
    if (!applied && applied.error().kind != DNSApplyError::Kind::cancelled)
        presentError(applied.error());
    return applied.has_value();
}

void MenuController::presentError(const DNSApplyError &error)
{
    m_alerts.present(Alert{ChangeTexts::failureTitle(), ChangeTexts::failureText(error), Alert::Style::warning, {}});
}

void MenuController::openSettings()
{
    if (!m_settingsWindowController) {
        m_settingsWindowController = std::make_unique<SettingsWindowController>(
            m_store, network(), *m_updater, m_loginItem, m_speedTest, m_checking ? &m_checking->options : nullptr);
    }
    m_settingsWindowController->show();
}

void MenuController::quit()
{
    // Every change was saved when it was made: nothing to write or ask on the way out.
    QCoreApplication::quit();
}

} // namespace nimbrel
