#include "application/menu/MenuController.h"
#include "application/menu/MenuRenderer.h"
#include "application/settings/SettingsModel.h"
#include "application/settings/SettingsWindowController.h"
#include "tests/support/InMemoryNetworkStore.h"
#include "tests/support/ManagedFolder.h"
#include "tests/support/OfflineUpdater.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/ScriptedAuthority.h"
#include "tests/support/ScriptedDNSQueryClient.h"
#include "tests/support/UnusedLoginItem.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;
using nimbrel::test::offlineUpdater;
using nimbrel::test::UnusedLoginItem;
using test::InMemoryNetworkStore;
using test::ScriptedAuthority;

namespace {

const NetworkServiceInfo wifi{ServiceID("wifi-uuid"), "Wi-Fi", "IEEE80211", "wlan0", true};
const NetworkServiceInfo ethernet{ServiceID("eth-uuid"), "Wired", "Ethernet", "eth0", true};

// A menu controller over an in-memory network and a settings folder of its own.
struct Fixture
{
    QTemporaryDir dir;
    InMemoryNetworkStore store;
    ScriptedAuthority authority;
    test::RecordingAlerts alerts;
    UnusedLoginItem loginItem;
    QSettings storedOptions{dir.filePath("updater.ini"), QSettings::IniFormat};
    test::ScriptedDNSQueryClient dnsClient;
    SpeedTest speedTest{dnsClient};
    int storeRequests = 0;
    MenuController controller{dir.filePath("settings"),
                              authority,
                              [this]() -> NetworkStore & {
                                  ++storeRequests;
                                  return store;
                              },
                              offlineUpdater(storedOptions, alerts),
                              alerts,
                              loginItem,
                              speedTest};

    Fixture()
    {
        store.addService(wifi, {"1.1.1.1", "1.0.0.1"});
        store.addService(ethernet);
    }

    void writeSettings(const QByteArray &json) const
    {
        QDir().mkpath(dir.filePath("settings"));
        QFile file(dir.filePath("settings/settings.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    // Opens the rendered menu's preset line "    <name>" under the service title starting with `service`.
    QAction *line(const QString &service, const QString &title) const
    {
        bool inService = false;
        for (QAction *action : controller.menu()->actions()) {
            if (action->text().startsWith(service + QStringLiteral("  \u00b7  ")))
                inService = true;
            else if (action->isSeparator())
                inService = false;
            else if (inService && action->text() == title)
                return action;
        }
        return nullptr;
    }
};

} // namespace

class TestMenuController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startsWithoutReadingAnything();
    void rendersTheDescribedMenu();
    void choosingAPresetWritesIt();
    void saysWhenTheNetworkCannotBeRead();
    void administratorsPresetsComeFirstAndABadPolicyIsNamedOnce_data();
    void administratorsPresetsComeFirstAndABadPolicyIsNamedOnce();
    void tellsWhatAChangeLeftForLater_data();
    void tellsWhatAChangeLeftForLater();
    void aFailedChangeAlertsAndACancelledOneStaysSilent_data();
    void aFailedChangeAlertsAndACancelledOneStaysSilent();
    void upgradesAVersionOneFileAtFirstOpening();
    void settingsWindowIsMadeOnce();
    void namesShowAsTyped();
    void tallMenuMovesPresetsIntoSubmenus();
    void encryptedPresetsNeedTheSystemsSupport_data();
    void encryptedPresetsNeedTheSystemsSupport();
};

void TestMenuController::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));
}

void TestMenuController::startsWithoutReadingAnything()
{
    Fixture f;
    f.controller.attach();
    QCOMPARE(f.storeRequests, 0);
    QCOMPARE(f.authority.created().size(), 1); // the empty reference is made at start
    QVERIFY(!QDir(f.dir.filePath("settings")).exists());
}

void TestMenuController::rendersTheDescribedMenu()
{
    Fixture f;
    f.controller.attach();
    f.controller.menuWillOpen();
    const QList<QAction *> actions = f.controller.menu()->actions();
    QCOMPARE(actions.first()->text(), "Nimbrel 1.4.2");
    QVERIFY(!actions.first()->isEnabled());
    QCOMPARE(actions.at(2)->text(), "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1");
    QCOMPARE(MenuRenderer::stateOf(*f.line("Wi-Fi", "    Cloudflare")), MenuLine::State::on);
    QCOMPARE(MenuRenderer::stateOf(*f.line("Wi-Fi", "    Router")), MenuLine::State::off);
    QCOMPARE(MenuRenderer::stateOf(*f.line("Wired", "    Automatic (DHCP)")), MenuLine::State::on);

    // A partial match carries the dash, and a change made outside shows at the next opening.
    f.store.setServers(wifi.id, {"1.0.0.1"});
    f.controller.menuWillOpen();
    QAction *cloudflare = f.line("Wi-Fi", "    Cloudflare");
    QCOMPARE(MenuRenderer::stateOf(*cloudflare), MenuLine::State::mixed);
    QVERIFY(!cloudflare->icon().isNull());
    QVERIFY(!cloudflare->isCheckable());
    QCOMPARE(f.controller.menu()->actions().last()->text(), "Quit Nimbrel");
    QCOMPARE(f.controller.menu()->actions().last()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

void TestMenuController::choosingAPresetWritesIt()
{
    Fixture f;
    f.controller.attach();
    f.controller.menuWillOpen();
    f.line("Wired", "    Router")->trigger();
    QCOMPARE(f.store.servers(ethernet.id), QStringList{"192.168.88.1"});
    f.line("Wi-Fi", "    Automatic (DHCP)")->trigger();
    QCOMPARE(f.store.servers(wifi.id), QStringList{});
    QCOMPARE(f.authority.requestCount(), 2);
    QVERIFY(f.alerts.shown.isEmpty());

    f.controller.menuWillOpen();
    QCOMPARE(MenuRenderer::stateOf(*f.line("Wired", "    Router")), MenuLine::State::on);
    QCOMPARE(MenuRenderer::stateOf(*f.line("Wi-Fi", "    Automatic (DHCP)")), MenuLine::State::on);
}

void TestMenuController::saysWhenTheNetworkCannotBeRead()
{
    Fixture f;
    f.store.reach = NetworkStore::Availability::notRunning;
    QList<MenuLine> lines = f.controller.describeMenu();
    QCOMPARE(lines.at(2).title, "NetworkManager is not running.");
    QVERIFY(!lines.at(2).enabled);
    QCOMPARE(lines.at(3).kind, MenuLine::Kind::separator);
    QCOMPARE(lines.at(4).title, "Check for Updates\u2026");

    // Back by itself at the next opening.
    f.store.reach = NetworkStore::Availability::available;
    lines = f.controller.describeMenu();
    QCOMPARE(lines.at(2).title, "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1");
}

void TestMenuController::tellsWhatAChangeLeftForLater_data()
{
    using LeftOut = DNSApplyNotice::LeftOut;
    QTest::addColumn<DNSApplyNotice>("notice");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("VPN or still connecting")
        << DNSApplyNotice{DNSApplyNotice::Timing::nextConnect, {}} << "DNS change saved"
        << "The new DNS servers take effect when this connection next connects.";
    QTest::newRow("IPv6 servers on a connection with IPv6 off")
        << DNSApplyNotice{DNSApplyNotice::Timing::now,
                          {{LeftOut::Family::ipv6, LeftOut::Reason::turnedOff, {"2620:fe::fe", "2620:fe::9"}}}}
        << "Some DNS servers were left out"
        << "Not used: 2620:fe::fe, 2620:fe::9. This connection has IPv6 turned off.";
    QTest::newRow("IPv4 servers on a hotspot, saved for the next connect")
        << DNSApplyNotice{DNSApplyNotice::Timing::nextConnect,
                          {{LeftOut::Family::ipv4, LeftOut::Reason::sharesNetwork, {"1.1.1.1"}}}}
        << "DNS change saved"
        << "The new DNS servers take effect when this connection next connects.\nNot used: 1.1.1.1. This connection "
           "shares its network with other devices and takes no IPv4 DNS servers.";
}

void TestMenuController::tellsWhatAChangeLeftForLater()
{
    QFETCH(DNSApplyNotice, notice);
    QFETCH(QString, title);
    QFETCH(QString, text);

    Fixture f;
    f.store.notice = notice;
    f.controller.attach();
    f.controller.menuWillOpen();
    f.line("Wired", "    Router")->trigger();
    QCOMPARE(f.store.servers(ethernet.id), QStringList{"192.168.88.1"});
    QCOMPARE(f.alerts.shown.size(), 1);
    QCOMPARE(f.alerts.shown.first(), (Alert{title, text, Alert::Style::information, {}}));
}

void TestMenuController::aFailedChangeAlertsAndACancelledOneStaysSilent_data()
{
    QTest::addColumn<qint32>("authorityAnswer");
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QString>("alertText");

    QTest::newRow("cancelled prompt shows nothing")
        << qint32(Authority::statusCanceled) << QStringList{"9.9.9.9"} << QString();
    QTest::newRow("internal authorization failure")
        << qint32(Authority::statusInternal) << QStringList{"9.9.9.9"}
        << "The system's authorization service (polkit) could not be asked. DNS was not changed.";
    QTest::newRow("denied") << qint32(Authority::statusDenied) << QStringList{"9.9.9.9"}
                            << "The system did not allow this account to change DNS. You need to be an administrator "
                               "of this computer to change DNS.";
    QTest::newRow("asked, and the password was not given")
        << qint32(Authority::statusNotGiven) << QStringList{"9.9.9.9"}
        << "The administrator password was not given, or it was not accepted. DNS was not changed.";
    QTest::newRow("no authentication agent to ask for the password")
        << qint32(Authority::statusInteractionNotAllowed) << QStringList{"9.9.9.9"}
        << "No authentication agent is running to ask for an administrator password. Start your desktop's polkit "
           "authentication agent (such as lxpolkit or polkit-gnome), then try again.";
    QTest::newRow("invalid server, no prompt")
        << qint32(Authority::statusSuccess) << QStringList{"1.1.1.1", "1.2.3"}
        << "\"1.2.3\" is not a valid IP address. Edit the preset in Settings to fix it.";
}

void TestMenuController::aFailedChangeAlertsAndACancelledOneStaysSilent()
{
    QFETCH(qint32, authorityAnswer);
    QFETCH(QStringList, servers);
    QFETCH(QString, alertText);

    Fixture f;
    f.authority.defaultAnswer = authorityAnswer;
    f.controller.selectPreset(PresetSelection{ethernet.id, servers, {}});

    QVERIFY(f.store.writes().isEmpty());
    if (alertText.isEmpty()) {
        QVERIFY(f.alerts.shown.isEmpty());
        return;
    }
    QCOMPARE(f.alerts.shown.size(), 1);
    QCOMPARE(f.alerts.shown.first().message, "Couldn't change DNS");
    QCOMPARE(f.alerts.shown.first().informativeText, alertText);
    QCOMPARE(f.alerts.shown.first().style, Alert::Style::warning);
}

void TestMenuController::upgradesAVersionOneFileAtFirstOpening()
{
    Fixture f;
    f.writeSettings(R"({"presets": [], "visibleServices": ["Wired"]})");
    const QList<MenuLine> lines = f.controller.describeMenu();
    QCOMPARE(lines.at(2).title, "Wired  \u00b7  DHCP");
    QCOMPARE(lines.at(3).title, "    Automatic (DHCP)");
    QVERIFY(QFile::exists(f.dir.filePath("settings/settings.json.v1")));
}

void TestMenuController::settingsWindowIsMadeOnce()
{
    Fixture f;
    f.controller.attach();
    f.controller.menuWillOpen();
    QAction *settings = nullptr;
    for (QAction *action : f.controller.menu()->actions()) {
        if (action->text() == QStringLiteral("Settings\u2026"))
            settings = action;
    }
    QVERIFY(settings);
    QCOMPARE(settings->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    QVERIFY(!f.controller.settingsWindowController());

    settings->trigger();
    SettingsWindowController *first = f.controller.settingsWindowController();
    QVERIFY(first);
    f.controller.menuWillOpen();
    f.controller.openSettings();
    QCOMPARE(f.controller.settingsWindowController(), first);

    // What the window changes, the menu shows at its next opening.
    SettingsModel *model = first->model();
    model->addPreset();
    model->setVisible(wifi, false);
    const QStringList titles = [&f] {
        QStringList all;
        for (const MenuLine &line : f.controller.describeMenu())
            all.append(line.title);
        return all;
    }();
    QVERIFY(titles.contains("    New Preset"));
    QVERIFY(!titles.contains("Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1"));
    QVERIFY(titles.contains("Wired  \u00b7  DHCP"));
}

void TestMenuController::namesShowAsTyped()
{
    Fixture f;
    f.store.addService(NetworkServiceInfo{ServiceID("att-uuid"), "AT&T LAN", "Ethernet", "eth1", true});
    f.store.addService(NetworkServiceInfo{ServiceID("home-uuid"), "HOME_5G", "IEEE80211", "wlan1", true});
    f.writeSettings(R"({"version": 2, "presets": [
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "R&D", "servers": ["10.0.0.53"]},
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A02", "name": "&Quad_9", "servers": ["9.9.9.9"]}]})");
    f.controller.attach();
    f.controller.menuWillOpen();

    QStringList texts;
    for (QAction *action : f.controller.menu()->actions()) {
        texts.append(action->text());
        // No name may lend a letter to an accelerator that applies a preset.
        QVERIFY2(QKeySequence::mnemonic(action->text()).isEmpty(), qPrintable(action->text()));
    }
    QVERIFY(texts.contains("AT&&T LAN  \u00b7  DHCP"));
    QVERIFY(texts.contains("HOME_5G  \u00b7  DHCP"));
    QVERIFY(texts.contains("    R&&D"));
    QVERIFY(texts.contains("    &&Quad_9"));
    // Qt draws "&&" as one '&'.
    QVERIFY(f.line("AT&&T LAN", "    R&&D"));
}

void TestMenuController::tallMenuMovesPresetsIntoSubmenus()
{
    Fixture f;
    QByteArray presets = R"({"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A00", "name": "Cloudflare",
                              "servers": ["1.1.1.1", "1.0.0.1"]})";
    for (int i = 1; i < 20; ++i) {
        presets += QStringLiteral(R"(, {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A%1", "name": "Preset %2",
                                       "servers": ["10.0.0.%2"]})")
                       .arg(i, 2, 10, QLatin1Char('0'))
                       .arg(i)
                       .toUtf8();
    }
    f.writeSettings(R"({"version": 2, "presets": [)" + presets + "]}");
    f.controller.attach();
    f.controller.menuWillOpen();

    // The offscreen screen is 600 pixels high: two connections with 21 lines each do not fit.
    QStringList topLevel;
    QMenu *wifiPresets = nullptr;
    QMenu *wiredPresets = nullptr;
    for (QAction *action : f.controller.menu()->actions()) {
        topLevel.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        if (action->text() == "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1  \u00b7  Cloudflare")
            wifiPresets = action->menu();
        if (action->text() == "Wired  \u00b7  DHCP")
            wiredPresets = action->menu();
    }
    QCOMPARE(topLevel,
             (QStringList{"Nimbrel 1.4.2", "---", "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1  \u00b7  Cloudflare", "---",
                          "Wired  \u00b7  DHCP", "---", "Check for Updates\u2026", "Settings\u2026", "Quit Nimbrel"}));
    QVERIFY(wifiPresets && wiredPresets);
    QVERIFY(wifiPresets->menuAction()->isEnabled());
    const QList<QAction *> wifiLines = wifiPresets->actions();
    QCOMPARE(wifiLines.size(), 21);
    QCOMPARE(wifiLines.first()->text(), "Cloudflare");
    QCOMPARE(wifiLines.last()->text(), "Automatic (DHCP)");
    QCOMPARE(MenuRenderer::stateOf(*wifiLines.first()), MenuLine::State::on);
    QCOMPARE(MenuRenderer::stateOf(*wifiLines.last()), MenuLine::State::off);
    QCOMPARE(MenuRenderer::stateOf(*wiredPresets->actions().last()), MenuLine::State::on);

    // A line of a submenu applies its preset like a line of the flat menu.
    wiredPresets->actions().at(3)->trigger();
    QCOMPARE(f.store.servers(ethernet.id), QStringList{"10.0.0.3"});

    // Rebuilt with fewer presets, it is flat again.
    f.writeSettings(R"({"version": 2, "presets": [)" + presets.left(presets.indexOf("}") + 1) + "]}");
    f.controller.menuWillOpen();
    QCOMPARE(f.controller.menu()->actions().at(3)->text(), "    Cloudflare");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.controller.menu()->findChildren<QMenu *>().isEmpty());
}

void TestMenuController::encryptedPresetsNeedTheSystemsSupport_data()
{
    QTest::addColumn<bool>("supported");
    QTest::newRow("supported") << true;
    QTest::newRow("not supported") << false;
}

void TestMenuController::encryptedPresetsNeedTheSystemsSupport()
{
    QFETCH(bool, supported);
    Fixture f;
    f.writeSettings(R"({"version": 2, "presets": [
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "Plain", "servers": ["9.9.9.9"]},
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A02", "name": "Private", "servers": ["1.1.1.1"],
         "encryption": {"mode": "required", "serverNames": ["cloudflare-dns.com"]}}]})");
    f.store.encrypts = supported;
    f.controller.attach();
    f.controller.menuWillOpen();
    // Asked once for the menu, not once per line: two connections show the encrypted preset.
    QCOMPARE(f.store.encryptionQueries, 1);

    for (const QString &service : {QStringLiteral("Wi-Fi"), QStringLiteral("Wired")}) {
        QAction *line = f.line(service, "    Private");
        QVERIFY(line);
        QCOMPARE(line->isEnabled(), supported);
        const QList<QAction *> actions = f.controller.menu()->actions();
        QAction *next = actions.value(actions.indexOf(line) + 1);
        if (supported) {
            QCOMPARE(next->text(), "    Automatic (DHCP)");
        } else {
            QCOMPARE(next->text(), "        Encrypted DNS needs systemd-resolved");
            QVERIFY(!next->isEnabled());
        }
        QVERIFY(f.line(service, "    Plain")->isEnabled());
    }

    // A disabled line changes nothing, even when triggered.
    const qsizetype writes = f.store.writes().size();
    f.line("Wired", "    Private")->trigger();
    QCOMPARE(f.store.writes().size() > writes, supported);

    // A menu without an encrypted preset does not ask at all.
    f.writeSettings(R"({"version": 2, "presets": [
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "Plain", "servers": ["9.9.9.9"]}]})");
    const int queries = f.store.encryptionQueries;
    f.controller.menuWillOpen();
    QCOMPARE(f.store.encryptionQueries, queries);
}

void TestMenuController::administratorsPresetsComeFirstAndABadPolicyIsNamedOnce_data()
{
    QTest::addColumn<QByteArray>("policy"); // Nimbrel/policy.json; empty: none
    QTest::addColumn<QStringList>("wifi");  // the lines under Wi-Fi

    QTest::newRow("the administrator's first, the user's copy left out")
        << QByteArray() << QStringList{"    Office", "    Cloudflare", "    Router", "    Automatic (DHCP)"};
    QTest::newRow("only the administrator's")
        << QByteArray(R"({"onlyManagedPresets": true})") << QStringList{"    Office", "    Automatic (DHCP)"};
    QTest::newRow("only the administrator's, no automatic DNS")
        << QByteArray(R"({"onlyManagedPresets": true, "lockAutomatic": true})") << QStringList{"    Office"};
    QTest::newRow("a policy that is no JSON is left out, and named once")
        << QByteArray("lock everything")
        << QStringList{"    Office", "    Cloudflare", "    Router", "    Automatic (DHCP)"};
}

void TestMenuController::administratorsPresetsComeFirstAndABadPolicyIsNamedOnce()
{
    QFETCH(QByteArray, policy);
    QFETCH(QStringList, wifi);
    const test::ManagedFolder system(policy);
    Fixture f;
    f.writeSettings(R"json({"version": 2, "presets": [
        {"id": "11111111-1111-4111-8111-111111111111", "name": "Cloudflare", "servers": ["1.1.1.1", "1.0.0.1"]},
        {"id": "22222222-2222-4222-8222-222222222222", "name": "Router", "servers": ["192.168.88.1"]},
        {"id": "0A000000-0000-4000-8000-000000000001", "name": "Office (mine)", "servers": ["192.168.1.1"]}]})json");

    for (int opening = 0; opening < 2; ++opening) {
        QStringList under;
        bool inWifi = false;
        for (const MenuLine &line : f.controller.describeMenu()) {
            if (line.kind == MenuLine::Kind::separator)
                inWifi = false;
            else if (inWifi)
                under.append(line.title);
            else if (line.title.startsWith("Wi-Fi  \u00b7  "))
                inWifi = true;
        }
        QCOMPARE(under, wifi);
    }
    // Named once over two openings, and only when something was wrong.
    QCOMPARE(f.alerts.shown.size(), policy == "lock everything" ? 1 : 0);
    if (!f.alerts.shown.isEmpty())
        QVERIFY2(f.alerts.shown.first().informativeText.contains(system.path("Nimbrel/policy.json")),
                 qPrintable(f.alerts.shown.first().informativeText));
}

QTEST_MAIN(TestMenuController)
#include "tst_MenuController.moc"
