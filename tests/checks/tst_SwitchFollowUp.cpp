/*
 * Follows a switch from the menu to its notification, its warning and the mark in the menu, with
 * scripted answers in place of the network and recorders in place of the desktop. A test first
 * scripts the query answers, the resolver's readings and the reply to a warning, then calls
 * choose(), and lets checked() run the event loop until the checks have ended before it compares.
 * Each test builds its own Fixture, so neither settings nor records pass from one to the next.
 * Offers such as going back or using only the chosen servers lead to a second change with checks
 * of its own, which is why several tests wait twice and count requests and queries.
 */
#include "application/checks/SwitchFollowUp.h"
#include "application/menu/MenuController.h"
#include "application/settings/GeneralTab.h"
#include "application/settings/SettingsModel.h"
#include "application/settings/SettingsView.h"
#include "application/settings/SettingsWindowController.h"
#include "core/SpeedTest.h"
#include "tests/support/InMemoryNetworkStore.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/ScriptedAuthority.h"
#include "tests/support/ScriptedDNSQueryClient.h"
#include "tests/support/ScriptedLinkResolver.h"
#include "tests/support/ScriptedSystemResolver.h"
#include "tests/support/UnusedLoginItem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;
using nimbrel::test::UnusedLoginItem;
using namespace std::chrono_literals;
using test::RecordingNotifier;
using Notice = RecordingNotifier::Notice;

// Lets a LinkLookup be a column of a test table, for addColumn() and QFETCH. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(nimbrel::LinkLookup)

namespace {

// The device names matter as well: wlan0 and eth0 come back in the recorded resolver and link
// calls and in the LookupTarget lists below.
const NetworkServiceInfo wifi{ServiceID("wifi-uuid"), "Wi-Fi", "IEEE80211", "wlan0", true};
const NetworkServiceInfo ethernet{ServiceID("eth-uuid"), "Wired", "Ethernet", "eth0", true};
// A server that does not answer. Its 2 s match the timeout that answeringServersAreNotified()
// finds in the query with default settings.
const DNSQueryResult silence = DNSQueryResult::failure("No response within 2000 ms.", 2s);

// The menu controller with the checks after a switch over scripted parts: the seeded presets ("Cloudflare"
// 1.1.1.1 and 1.0.0.1, "Router" 192.168.88.1), Wi-Fi on Cloudflare, Wired on automatic DNS.
struct Fixture
{
    // Members are constructed in this order and destroyed in reverse. The directory comes first
    // because the settings below use its path, and the controller last because it refers to nearly
    // everything above it.
    QTemporaryDir dir;
    test::InMemoryNetworkStore store;
    test::ScriptedAuthority authority;
    test::RecordingAlerts alerts;
    UnusedLoginItem loginItem;
    test::ScriptedDNSQueryClient queries;
    test::ScriptedSystemResolver resolver;
    test::ScriptedLinkResolver links;
    RecordingNotifier notifier;
    QSettings storedOptions{dir.filePath("defaults.ini"), QSettings::IniFormat};
    CheckOptions options{storedOptions};
    SpeedTest speedTest{queries};
    // offlineUpdater() runs while this member is being initialised. It uses storedOptions and
    // alerts, so both have to stay declared above the controller.
    MenuController controller{dir.filePath("settings"),
                              authority,
                              [this]() -> NetworkStore & { return store; },
                              offlineUpdater(),
                              alerts,
                              loginItem,
                              speedTest,
                              SwitchChecking{queries, resolver, notifier, options, &links}};

    // The controller exists before the services are added. That works because it reaches the store
    // by reference and the menu is described later.
    Fixture()
    {
        store.addService(wifi, {"1.1.1.1", "1.0.0.1"});
        store.addService(ethernet);
    }

    // The seeded presets and "Quad9" with an IPv4 and an IPv6 server.
    void writeSettings() const
    {
        // Tests call this after building the Fixture and before the first choose(): the controller
        // reads the file when the menu is first described.
        QDir().mkpath(dir.filePath("settings"));
        QFile file(dir.filePath("settings/settings.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"version": 2, "presets": [
            {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "Cloudflare", "servers": ["1.1.1.1", "1.0.0.1"]},
            {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A02", "name": "Router", "servers": ["192.168.88.1"]},
            {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A03", "name": "Quad9", "servers": ["9.9.9.9", "2620:fe::fe"]},
            {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A04", "name": "Private", "servers": ["1.1.1.1"],
             "encryption": {"mode": "required", "serverNames": ["cloudflare-dns.com"]}}]})");
    }

    // The setting has to be stored before the Updater is built on the same QSettings.
    std::unique_ptr<Updater> offlineUpdater()
    {
        storedOptions.setValue(QStringLiteral("updates/feedUrl"), QString());
        return std::make_unique<Updater>(storedOptions, alerts);
    }

    // Chooses the line "    <title>" under the service, as the menu would.
    void choose(const NetworkServiceInfo &service, const QString &title)
    {
        // True while the loop is between the service's own line and the next separator. Preset
        // titles repeat under each service, so without it "Router" for the wired connection could
        // match the line under Wi-Fi.
        bool under = false;
        // For the wired connection and "Router": lines are passed over until one starts with
        // "Wired  ·  ", then "    Router" matches and is selected. A separator in between ends the
        // search for that service.
        for (const MenuLine &line : controller.describeMenu()) {
            if (line.kind == MenuLine::Kind::separator)
                under = false;
            else if (line.title.startsWith(service.name + QStringLiteral("  \u00b7  ")))
                under = true;
            else if (under && line.title == QStringLiteral("    ") + title)
                return controller.selectPreset(*line.selection);
        }
        // Reached when the service or the preset is not in the menu, so a misspelled title fails
        // here and not in a later comparison.
        QFAIL(qPrintable("no line " + title));
    }

    // Gives the service's whole line, with its servers and a possible warning sign. Without such a
    // line the result is empty and the caller's comparison fails.
    QString titleOf(const NetworkServiceInfo &service)
    {
        for (const MenuLine &line : controller.describeMenu()) {
            if (line.title.startsWith(service.name + QStringLiteral("  \u00b7  ")))
                return line.title;
        }
        return {};
    }

    // Waits until the checks of the last change have ended, and the warning that may follow has been answered.
    bool checked()
    {
        // Runs the event loop while polling both services, which lets the background checks
        // proceed. It returns at once when nothing is being checked, and false when 3 s were not
        // enough.
        return QTest::qWaitFor(
            [this] {
                return !controller.followUp()->isChecking(wifi.id) && !controller.followUp()->isChecking(ethernet.id);
            },
            3000);
    }
};

} // namespace

// What follows a switch in the tray: the checks run in the background, a notification tells how they went, a
// warning offers to go back when no new server answered, and the menu marks a connection whose servers the
// system does not use.
class TestSwitchFollowUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encryptedPresetIsCheckedThroughTheLink_data();
    void encryptedPresetIsCheckedThroughTheLink();
    void goBackRestoresTheEncryptionBefore();
    void useOnlyKeepsTheEncryption();
    void answeringServersAreNotified();
    void noAnswerOffersToGoBack_data();
    void noAnswerOffersToGoBack();
    void serversTheSystemDoesNotUseAreMarked();
    void othersAskedAreNamedAndMarked();
    void othersThatCameWithoutASwitchShowOnceTheMenuWasDrawn();
    void automaticAndSwitchedOffSendNoQuery();
    void leftOutServersAreNotAsked();
    void notificationsAreOnUntilSwitchedOff();
    void notInUseOffersToUseOnly_data();
    void notInUseOffersToUseOnly();
    void othersAlsoAskedOfferToUseOnlyInTheNotification_data();
    void othersAlsoAskedOfferToUseOnlyInTheNotification();
    void onlyChosenServersMakesSwitchesExclusive();
    void queryNameIsAHostName_data();
    void queryNameIsAHostName();
    void anUnusableSettingsFileIsNamedOnce();
};

// The notification area is where the tray tells what it found on opening, as it tells how a switch went.
void TestSwitchFollowUp::anUnusableSettingsFileIsNamedOnce()
{
    Fixture f;
    QDir().mkpath(f.dir.filePath("settings"));
    QFile file(f.dir.filePath("settings/settings.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Cut off in the middle of the array, so it cannot be parsed.
    file.write("{\"presets\": [");
    // Closed here because describeMenu() reads the file while this object still exists.
    file.close();

    // Describing the menu is what reads the settings, so this call stands for the first opening.
    f.controller.describeMenu();
    QCOMPARE(f.notifier.shown.size(), 1);
    QCOMPARE(f.notifier.shown.first().summary, "Nimbrel could not use its settings file");
    const QString body = f.notifier.shown.first().body;
    QVERIFY2(body.contains(f.dir.filePath("settings/settings.json.corrupt")), qPrintable(body));
    // The unusable file is kept under another name, so its contents are not lost when the defaults
    // take its place.
    QVERIFY(QFile::exists(f.dir.filePath("settings/settings.json.corrupt")));
    // The defaults stand in, and the next opening finds nothing more to say.
    QVERIFY(f.titleOf(wifi).endsWith("1.1.1.1, 1.0.0.1"));
    f.controller.describeMenu();
    // By now the menu was described three times, once of them inside titleOf(), and still a single
    // notification was shown.
    QCOMPARE(f.notifier.shown.size(), 1);
}

void TestSwitchFollowUp::answeringServersAreNotified()
{
    Fixture f;
    f.queries.automatic = {{"192.168.88.1", DNSQueryResult::answer(4ms)}};
    f.resolver.readings = {QStringList{"192.168.88.1"}};
    f.choose(ethernet, "Router");
    // The change is made and the menu is free again while the checks run.
    QCOMPARE(f.store.servers(ethernet.id), QStringList{"192.168.88.1"});
    // The event loop has not run since choose(), so the checks are still pending and no
    // notification can be there yet.
    QVERIFY(f.controller.followUp()->isChecking(ethernet.id));
    QVERIFY(f.notifier.shown.isEmpty());

    QVERIFY(f.checked());
    // One server means one query, with the default name and timeout because the test stores
    // neither.
    QCOMPARE(f.queries.sent, (QList<DNSQuery>{{"192.168.88.1", "example.com", 2s}}));
    QCOMPARE(f.resolver.devices.first(), "eth0");
    QCOMPARE(f.notifier.shown,
             (QList<Notice>{{"Wired now uses Router", "192.168.88.1 answered in 4 ms. In use by the system."}}));
    QVERIFY(f.alerts.shown.isEmpty());
    QCOMPARE(f.titleOf(ethernet), "Wired  \u00b7  192.168.88.1");
}

void TestSwitchFollowUp::encryptedPresetIsCheckedThroughTheLink_data()
{
    QTest::addColumn<LinkLookup>("lookup");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("alert");

    QTest::newRow("identity not checked")
        << LinkLookup{true, true, false, 5ms, {}}
        << "Answered through systemd-resolved in 5 ms, over an encrypted connection. Encrypted. In use by the system."
        << false;
    // Differs from the row before in the third flag alone, which turns "Encrypted." into
    // "Encrypted, server identity checked."
    QTest::newRow("identity checked") << LinkLookup{true, true, true, 5ms, {}}
                                      << "Answered through systemd-resolved in 5 ms, over an encrypted connection. "
                                         "Encrypted, server identity checked. In use by the system."
                                      << false;
    // The error text goes into the body as it is, without a full stop after it, and the 1 s it
    // took is not mentioned.
    QTest::newRow("no answer") << LinkLookup{false, false, true, 1s, "All attempts failed"}
                               << "No answer through systemd-resolved: All attempts failed Encrypted, server identity "
                                  "checked. In use by the system."
                               << true;
}

void TestSwitchFollowUp::encryptedPresetIsCheckedThroughTheLink()
{
    QFETCH(LinkLookup, lookup);
    QFETCH(QString, body);
    QFETCH(bool, alert);

    Fixture f;
    f.writeSettings();
    f.links.outcomes = {lookup};
    f.resolver.readings = {QStringList{"1.1.1.1"}};
    // Index 1 is "Keep", so the warning of the last row is answered without a second change. The
    // other rows raise none.
    f.alerts.answers = {1};
    f.choose(ethernet, "Private");
    QVERIFY(f.checked());
    QCOMPARE(f.links.devices, QStringList{"eth0"});
    // No server was asked directly: an encrypted preset is checked through the link alone, where a
    // plain one sends queries.
    QVERIFY(f.queries.sent.isEmpty());
    // Compares the first notification, the one that belongs to the switch itself.
    QCOMPARE(f.notifier.shown.first(), (Notice{"Wired now uses Private", body}));
    QCOMPARE(f.alerts.shown.size(), alert ? 1 : 0);
    if (alert)
        QCOMPARE(f.alerts.shown.first().buttons, (QStringList{"Go Back to Automatic (DHCP)", "Keep"}));
}

void TestSwitchFollowUp::goBackRestoresTheEncryptionBefore()
{
    Fixture f;
    f.writeSettings();
    f.resolver.readings = {QStringList{"1.1.1.1"}};
    f.choose(wifi, "Private");
    QVERIFY(f.checked());
    // The starting point: without "required" stored here, finding it again at the end would prove
    // nothing about going back.
    QCOMPARE(f.store.dnsConfiguration(wifi.id)->value("Encryption").toString(), "required");
    // A plain preset that does not answer, and going back.
    f.queries.automatic = {{"192.168.88.1", silence}};
    f.resolver.readings = {QStringList{"192.168.88.1"}};
    // Index 0 is the first button, the one that goes back.
    f.alerts.answers = {0};
    // No link outcome is scripted for the first switch, so the warnings are counted from here and
    // one it may have raised does not matter.
    const qsizetype alertsBefore = f.alerts.shown.size();
    f.choose(wifi, "Router");
    QVERIFY(f.checked());
    // The button names "Private", not "Cloudflare", although both presets contain 1.1.1.1.
    QCOMPARE(f.alerts.shown.at(alertsBefore).buttons, (QStringList{"Go Back to Private", "Keep"}));
    // The server name is stored behind the address after a "#". Going back has to restore it
    // together with the mode, not just 1.1.1.1.
    QCOMPARE(f.store.servers(wifi.id), QStringList{"1.1.1.1#cloudflare-dns.com"});
    QCOMPARE(f.store.dnsConfiguration(wifi.id)->value("Encryption").toString(), "required");
}

void TestSwitchFollowUp::useOnlyKeepsTheEncryption()
{
    Fixture f;
    f.writeSettings();
    // With buttons the offer comes in the notification and waits in notifier.press. Without them
    // it would be a warning.
    f.notifier.showsButtons = true;
    f.options.setShowsNotifications(true);
    f.storedOptions.setValue("checks/timeoutMs", 200);
    f.resolver.readings = {QStringList{"10.8.0.1"}}; // a VPN's server, say
    f.choose(wifi, "Private");
    QVERIFY(f.checked());
    QVERIFY(f.notifier.press);
    // Changed before the press, so that the check of the second change finds the chosen server in
    // use.
    f.resolver.readings = {QStringList{"1.1.1.1"}};
    f.notifier.press();
    QVERIFY(f.checked());
    // A missing configuration becomes an empty map, so the comparisons below fail instead of
    // reading an optional without a value.
    const QVariantMap written = f.store.dnsConfiguration(wifi.id).value_or(QVariantMap());
    QVERIFY(written.value("Exclusive").toBool());
    // The second write adds "Exclusive" and has to carry the encryption along. Writing the servers
    // alone would make the connection plain.
    QCOMPARE(written.value("Encryption").toString(), "required");
}

void TestSwitchFollowUp::noAnswerOffersToGoBack_data()
{
    QTest::addColumn<bool>("fromAutomatic");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("serversAfter");

    // The answer is the index of the pressed button: 0 goes back, 1 keeps, and -1 stands for
    // closing the warning.
    QTest::newRow("go back to a preset") << false << 0 << QStringList{"1.1.1.1", "1.0.0.1"};
    QTest::newRow("keep") << false << 1 << QStringList{"192.168.88.1"};
    QTest::newRow("closed without an answer keeps") << false << -1 << QStringList{"192.168.88.1"};
    // The wired connection starts without servers of its own, so going back leaves an empty list,
    // which is automatic DNS.
    QTest::newRow("go back to automatic") << true << 0 << QStringList{};
}

void TestSwitchFollowUp::noAnswerOffersToGoBack()
{
    QFETCH(bool, fromAutomatic);
    QFETCH(int, answer);
    QFETCH(QStringList, serversAfter);

    Fixture f;
    const NetworkServiceInfo &service = fromAutomatic ? ethernet : wifi;
    const QString previous = fromAutomatic ? "Automatic (DHCP)" : "Cloudflare";
    // The Cloudflare servers are scripted too, because going back to that preset is checked like a
    // switch. Their different times show which one the notification reports.
    f.queries.automatic = {
        {"192.168.88.1", silence}, {"1.1.1.1", DNSQueryResult::answer(3ms)}, {"1.0.0.1", DNSQueryResult::answer(5ms)}};
    // One reading for the switch to Router and one for going back to Cloudflare.
    f.resolver.readings = {QStringList{"192.168.88.1"}, QStringList{"1.1.1.1", "1.0.0.1"}};
    f.alerts.answers = {answer};
    f.choose(service, "Router");
    QVERIFY(f.checked());
    QVERIFY(f.checked()); // and the check of going back, where there is one

    QCOMPARE(f.alerts.shown.first(), (Alert{"The server of \u201cRouter\u201d did not answer (192.168.88.1).",
                                            "Names may not resolve on " + service.name + " now.",
                                            Alert::Style::warning,
                                            {"Go Back to " + previous, "Keep"}}));
    QCOMPARE(f.store.servers(service.id), serversAfter);
    // The notification came before the warning; going back is a change of its own, checked like any switch
    // (automatic DNS has nothing to check).
    QCOMPARE(f.notifier.shown.first(),
             (Notice{service.name + " now uses Router", "192.168.88.1 did not answer. In use by the system."}));
    // Going back is a second change: it needs its own authorization and shows its own
    // notification, hence 2 of each.
    if (answer == 0) {
        QCOMPARE(f.notifier.shown.size(), 2);
        QCOMPARE(f.notifier.shown.last().summary, service.name + " now uses " + previous);
        QCOMPARE(f.authority.requestCount(), 2);
        if (fromAutomatic) {
            QCOMPARE(f.notifier.shown.last().body, QString());
        } else {
            // With answers after 3 ms and 5 ms the notification gives 5 ms, the slower one.
            QCOMPARE(f.notifier.shown.last().body, "1.1.1.1 and 1.0.0.1 answered in 5 ms. In use by the system.");
        }
    } else {
        QCOMPARE(f.notifier.shown.size(), 1);
    }
    // Router is one query. Going back to Cloudflare adds two, so 3 in total, while automatic DNS
    // adds none and keeping stays at 1.
    QCOMPARE(f.queries.sent.size(), answer == 0 && !fromAutomatic ? 3 : 1);
    // Going back does not raise a warning of its own, so there is no chain of offers.
    QCOMPARE(f.alerts.shown.size(), 1);
}

void TestSwitchFollowUp::serversTheSystemDoesNotUseAreMarked()
{
    Fixture f;
    f.options.setShowsNotifications(true);
    f.notifier.showsButtons = true; // the offer to use only these servers rides on the notification
    // Stays well below the 3 s that checked() waits.
    f.storedOptions.setValue("checks/timeoutMs", 200);
    f.queries.automatic = {{"192.168.88.1", DNSQueryResult::answer(4ms)}};
    f.resolver.readings = {QStringList{"10.0.0.1"}}; // a VPN's server, say
    f.choose(wifi, "Router");
    QVERIFY(f.checked());
    QCOMPARE(f.notifier.shown.last().body,
             "192.168.88.1 answered in 4 ms. Not in use: the system uses 10.0.0.1 instead.");
    // The warning sign belongs to the connection that was switched. The wired one in the next line
    // stays without it.
    QCOMPARE(f.titleOf(wifi), "Wi-Fi  \u00b7  192.168.88.1  \u26a0");
    QCOMPARE(f.titleOf(ethernet), "Wired  \u00b7  DHCP");

    // Changed elsewhere, the connection has other servers: what was found no longer holds.
    f.store.setServers(wifi.id, {"9.9.9.9"});
    QCOMPARE(f.titleOf(wifi), "Wi-Fi  \u00b7  9.9.9.9");
    f.store.setServers(wifi.id, {"192.168.88.1"});
    // The finding was kept, not erased, so it applies again as soon as the same servers are back.
    QCOMPARE(f.titleOf(wifi), "Wi-Fi  \u00b7  192.168.88.1  \u26a0");
    // A new switch starts afresh.
    f.resolver.readings = {QStringList{"192.168.88.1"}};
    f.choose(wifi, "Router");
    // No event loop has run since choose(): the old mark goes with the switch itself, not with the
    // result of the new check.
    QCOMPARE(f.titleOf(wifi), "Wi-Fi  \u00b7  192.168.88.1");
    QVERIFY(f.checked());
    QCOMPARE(f.titleOf(wifi), "Wi-Fi  \u00b7  192.168.88.1");
}

void TestSwitchFollowUp::othersAskedAreNamedAndMarked()
{
    Fixture f;
    f.options.setShowsNotifications(true);
    f.queries.automatic = {{"192.168.88.1", DNSQueryResult::answer(4ms)}};
    f.resolver.readings = {QStringList{"192.168.88.1"}};
    // Both links take names: the Wi-Fi's new server, and the server DHCP gave the wired connection.
    f.resolver.targetReadings = {QList<LookupTarget>{{LookupTarget::Source::connection, "wlan0", {}, {"192.168.88.1"}},
                                                     {LookupTarget::Source::connection, "eth0", {}, {"10.0.0.53"}}}};
    // Building the menu reads nothing: who else is asked comes from what was read in the background.
    QCOMPARE(f.titleOf(wifi), "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1");
    // titleOf() has just described the menu, and still no one was asked where lookups go.
    QCOMPARE(f.resolver.targetReads, 0);

    f.choose(wifi, "Router");
    QVERIFY(f.checked());
    // wlan0 is the switched connection's own device and is left out. eth0 is another one and is
    // named by its connection, "Wired", with its server.
    QCOMPARE(f.notifier.shown.last().body,
             "192.168.88.1 answered in 4 ms. In use by the system. Lookups also go to Wired (10.0.0.53).");
    QVERIFY(f.resolver.targetReads >= 1);
    // Marked although the chosen server is in use, because it is not the only one asked.
    QCOMPARE(f.titleOf(wifi), "Wi-Fi  \u00b7  192.168.88.1  \u26a0");
    // Automatic DNS has no chosen servers to be joined by others.
    QCOMPARE(f.titleOf(ethernet), "Wired  \u00b7  DHCP");
}

// A VPN that came up without a switch: read after an opening, never on the way of the panel's calls, and once for a
// quick run of openings.
void TestSwitchFollowUp::othersThatCameWithoutASwitchShowOnceTheMenuWasDrawn()
{
    Fixture f;
    f.resolver.targetReadings = {QList<LookupTarget>{{LookupTarget::Source::connection, "wlan0", {}, {"1.1.1.1"}},
                                                     {LookupTarget::Source::connection, "tun0", {}, {"10.8.0.1"}}}};
    // The test goes through the real menu, so the controller is attached before menuWillOpen() and
    // menu() are used.
    f.controller.attach();
    // Opens the menu as a click would and reads the third entry, the Wi-Fi line. Each call counts
    // as an opening and can therefore ask for another reading.
    const auto wifiTitle = [&f] {
        f.controller.menuWillOpen();
        return f.controller.menu()->actions().at(2)->text();
    };
    QCOMPARE(wifiTitle(), "Wi-Fi  ·  1.1.1.1, 1.0.0.1");
    QCOMPARE(wifiTitle(), "Wi-Fi  ·  1.1.1.1, 1.0.0.1");
    // Both openings were drawn without the event loop running, so the reading they asked for is
    // still to come.
    QCOMPARE(f.resolver.targetReads, 0);
    // Now the event loop runs, and the two openings lead to a single reading.
    QTRY_COMPARE(f.resolver.targetReads, 1);
    // Shows what was just read. This opening also asks for the next reading, which the wait below
    // relies on because it opens nothing itself.
    QCOMPARE(wifiTitle(), "Wi-Fi  ·  1.1.1.1, 1.0.0.1  ⚠");

    // Gone again: the next reading, a second after the last, takes the mark away.
    f.resolver.targetReadings = {QList<LookupTarget>{{LookupTarget::Source::connection, "wlan0", {}, {"1.1.1.1"}}}};
    // The wait is longer than the second between two readings, so the second one falls within it.
    QTRY_COMPARE_WITH_TIMEOUT(f.resolver.targetReads, 2, 3000);
    QCOMPARE(wifiTitle(), "Wi-Fi  ·  1.1.1.1, 1.0.0.1");
}

void TestSwitchFollowUp::automaticAndSwitchedOffSendNoQuery()
{
    Fixture f;
    f.choose(wifi, "Automatic (DHCP)");
    // With no servers to check there is nothing to wait for: the notification is there when
    // choose() returns, and its body is empty.
    QCOMPARE(f.notifier.shown, (QList<Notice>{{"Wi-Fi now uses Automatic (DHCP)", {}}}));

    // Checks switched off: the change alone, and its notification; notifications off too: nothing.
    f.storedOptions.setValue("checks/afterSwitch", false);
    f.choose(wifi, "Router");
    QCOMPARE(f.notifier.shown.last(), (Notice{"Wi-Fi now uses Router", {}}));
    // From here the count stays at 2, one for automatic DNS and one for Router.
    f.options.setShowsNotifications(false);
    f.choose(wifi, "Cloudflare");
    QCOMPARE(f.notifier.shown.size(), 2);
    // Gives the event loop time, so that a query sent in the background would show up in the
    // comparisons below.
    QTest::qWait(50);
    QVERIFY(f.queries.sent.isEmpty());
    QVERIFY(f.resolver.devices.isEmpty());
    QVERIFY(f.alerts.shown.isEmpty());
    // The switch itself took place although nothing was checked or shown.
    QCOMPARE(f.store.servers(wifi.id), (QStringList{"1.1.1.1", "1.0.0.1"}));
}

void TestSwitchFollowUp::leftOutServersAreNotAsked()
{
    Fixture f;
    f.writeSettings();
    using LeftOut = DNSApplyNotice::LeftOut;
    // The store reports that it applied the change without the IPv6 server. The checks have to
    // take the list from this notice, not from the preset.
    f.store.notice = {DNSApplyNotice::Timing::now,
                      {{LeftOut::Family::ipv6, LeftOut::Reason::turnedOff, {"2620:fe::fe"}}}};
    f.queries.automatic = {{"9.9.9.9", DNSQueryResult::answer(5ms)}};
    f.resolver.readings = {QStringList{"9.9.9.9"}};
    f.choose(wifi, "Quad9");
    QVERIFY(f.checked());
    // The preset has two servers, one was left out, so one query remains. Asking 2620:fe::fe as
    // well would report a server as silent that is not set.
    QCOMPARE(f.queries.sent.size(), 1);
    QCOMPARE(f.queries.sent.first().server, "9.9.9.9");
    QCOMPARE(f.notifier.shown.last().body, "9.9.9.9 answered in 5 ms. In use by the system.");
}

void TestSwitchFollowUp::notificationsAreOnUntilSwitchedOff()
{
    Fixture f;
    f.controller.openSettings();
    QCheckBox *toggle =
        f.controller.settingsWindowController()->window()->findChild<GeneralTab *>()->notificationsToggle();
    // isHidden() tells whether the widget itself was hidden. isVisible() would also depend on the
    // window and on the tab in front.
    QVERIFY(!toggle->isHidden());
    QCOMPARE(toggle->text(), "Show a notification after each change");
    QVERIFY(toggle->isChecked()); // on by default
    toggle->click();
    // The click is stored at once, and the options the checks use see it without being built
    // again.
    QCOMPARE(f.storedOptions.value("checks/notifications").toBool(), false);
    QVERIFY(!f.options.showsNotifications());
    toggle->click();
    QVERIFY(f.options.showsNotifications());
}

void TestSwitchFollowUp::notInUseOffersToUseOnly_data()
{
    QTest::addColumn<bool>("notifications");
    QTest::addColumn<bool>("buttons"); // whether the notification service shows them
    QTest::addColumn<int>("answer");   // to the warning; -2: the notification's button is pressed
    QTest::addColumn<bool>("exclusive");

    QTest::newRow("the notification's button") << true << true << -2 << true;
    QTest::newRow("a service without buttons: the warning's button") << true << false << 0 << true;
    QTest::newRow("a service without buttons: keep") << true << false << 1 << false;
    QTest::newRow("the warning closed without an answer") << true << false << -1 << false;
    // The notification service could show buttons here, but with notifications off there is
    // nothing to carry them, so the warning makes the offer.
    QTest::newRow("notifications off: the warning") << false << true << 0 << true;
}

void TestSwitchFollowUp::notInUseOffersToUseOnly()
{
    QFETCH(bool, notifications);
    QFETCH(bool, buttons);
    QFETCH(int, answer);
    QFETCH(bool, exclusive);

    Fixture f;
    f.options.setShowsNotifications(notifications);
    f.notifier.showsButtons = buttons;
    f.storedOptions.setValue("checks/timeoutMs", 200);
    f.queries.automatic = {{"192.168.88.1", DNSQueryResult::answer(4ms)}};
    f.resolver.readings = {QStringList{"10.8.0.1"}}; // a VPN's server, say
    // No answer is scripted for the button's row, as no warning is expected there.
    if (answer != -2)
        f.alerts.answers = {answer};
    f.choose(wifi, "Router");
    QVERIFY(f.checked());
    const QString summary = "Wi-Fi now uses Router";
    const QString body = "192.168.88.1 answered in 4 ms. Not in use: the system uses 10.8.0.1 instead.";
    // A missing configuration or a missing key counts as not exclusive.
    const auto isExclusive = [&f] {
        return f.store.dnsConfiguration(wifi.id).value_or(QVariantMap()).value("Exclusive").toBool();
    };

    if (answer == -2) {
        // The offer alone changes nothing: the servers are made exclusive when the button is
        // pressed.
        QVERIFY(!isExclusive());
        QVERIFY(f.alerts.shown.isEmpty());
        QCOMPARE(f.notifier.shown, (QList<Notice>{{summary, body}}));
        QCOMPARE(f.notifier.buttons, QStringList{"Use Only These Servers"});
        QVERIFY(f.notifier.press);
        // Set before the press, so that the second check finds the server in use. In the warning's
        // rows the reading stays at 10.8.0.1.
        f.resolver.readings = {QStringList{"192.168.88.1"}};
        f.notifier.press();
    } else {
        QCOMPARE(f.alerts.shown,
                 (QList<Alert>{{summary, body, Alert::Style::warning, {"Use Only These Servers", "Keep"}}}));
        // In place of the notification, not beside it.
        QVERIFY(f.notifier.buttons.isEmpty());
        // When the offer was accepted, the second change can show a notification of its own, so
        // this holds for the keeping rows.
        if (!exclusive)
            QVERIFY(f.notifier.shown.isEmpty());
    }
    // Nothing ran the event loop between the press and this line, so the press has to write the
    // change before it returns.
    QCOMPARE(isExclusive(), exclusive);
    QCOMPARE(f.store.servers(wifi.id), QStringList{"192.168.88.1"});
    if (!exclusive) {
        QCOMPARE(f.authority.requestCount(), 1);
        return;
    }
    // The servers were written again as the only ones, and are checked again; an exclusive change is not
    // offered again.
    QCOMPARE(f.authority.requestCount(), 2);
    QVERIFY(f.checked());
    // The one server is asked once for each of the two changes.
    QCOMPARE(f.queries.sent.size(), 2);
    // In the warning's rows the servers are still not in use after the second change, and even so
    // the count stays at one: an exclusive change makes no further offer.
    QCOMPARE(f.alerts.shown.size(), answer == -2 ? 0 : 1);
    QCOMPARE(f.notifier.buttons.size(), answer == -2 ? 1 : 0);
}

void TestSwitchFollowUp::onlyChosenServersMakesSwitchesExclusive()
{
    Fixture f;
    f.controller.openSettings();
    const GeneralTab *tab = f.controller.settingsWindowController()->window()->findChild<GeneralTab *>();
    QCheckBox *toggle = tab->onlyChosenServersToggle();
    QVERIFY(!toggle->isHidden());
    QCOMPARE(toggle->text(), "Send every lookup to the chosen servers");
    QVERIFY(tab->onlyChosenServersHelp()->text().contains("the domains of a VPN go to the chosen servers too"));
    QVERIFY(!toggle->isChecked()); // off by default
    QVERIFY(!f.options.switchesExclusively());
    toggle->click();
    QCOMPARE(f.storedOptions.value("switch/onlyChosenServers").toBool(), true);

    // A switch from the menu is then exclusive, and not offered as such again.
    f.notifier.showsButtons = true;
    f.queries.automatic = {{"192.168.88.1", DNSQueryResult::answer(4ms)}};
    // Not the chosen server, which draws an offer after a shared switch, as
    // notInUseOffersToUseOnly() shows. This makes the missing offer below mean something.
    f.resolver.readings = {QStringList{"10.8.0.1"}};
    f.choose(wifi, "Router");
    QVERIFY(f.checked());
    QVERIFY(f.store.dnsConfiguration(wifi.id).value_or(QVariantMap()).value("Exclusive").toBool());
    QVERIFY(f.notifier.buttons.isEmpty());
    QVERIFY(f.alerts.shown.isEmpty());

    // Off again, a switch shares lookups again.
    toggle->click();
    QVERIFY(!f.options.switchesExclusively());
    f.choose(wifi, "Router");
    QVERIFY(f.checked());
    // Tests for the key itself, not for its value: a shared switch has to write a configuration
    // without it.
    QVERIFY(!f.store.dnsConfiguration(wifi.id).value_or(QVariantMap()).contains("Exclusive"));
}

void TestSwitchFollowUp::othersAlsoAskedOfferToUseOnlyInTheNotification_data()
{
    QTest::addColumn<bool>("buttons"); // whether the notification service shows them

    QTest::newRow("a service with buttons: offered") << true;
    QTest::newRow("a service without buttons: the plain notification, no warning") << false;
}

// The new servers are in use, but the wired connection's are asked too: the notification offers to make them the only
// ones; an alert is never raised for it.
void TestSwitchFollowUp::othersAlsoAskedOfferToUseOnlyInTheNotification()
{
    QFETCH(bool, buttons);

    Fixture f;
    // The one difference between the rows. It decides whether the offer is made, not whether the
    // notification is shown.
    f.notifier.showsButtons = buttons;
    f.storedOptions.setValue("checks/timeoutMs", 200);
    f.queries.automatic = {{"192.168.88.1", DNSQueryResult::answer(4ms)}};
    f.resolver.readings = {QStringList{"192.168.88.1"}};
    // The system uses the chosen server, and eth0 takes lookups as well. That makes the case
    // milder than servers not in use, where a service without buttons leads to a warning.
    f.resolver.targetReadings = {QList<LookupTarget>{{LookupTarget::Source::connection, "wlan0", {}, {"192.168.88.1"}},
                                                     {LookupTarget::Source::connection, "eth0", {}, {"10.0.0.53"}}}};
    f.choose(wifi, "Router");
    QVERIFY(f.checked());
    QVERIFY(f.alerts.shown.isEmpty());
    QCOMPARE(f.notifier.shown.size(), 1);
    QCOMPARE(f.notifier.buttons, buttons ? QStringList{"Use Only These Servers"} : QStringList());
}

// The generated main() needs just the class definition above, so the test functions below may
// follow it.
QTEST_MAIN(TestSwitchFollowUp)
void TestSwitchFollowUp::queryNameIsAHostName_data()
{
    // A QVariant, so that the first row can stand for a setting that was never stored.
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<QString>("asked");
    QTest::newRow("unset") << QVariant() << "example.com";
    QTest::newRow("a name") << QVariant("answered.nimbrel.test") << "answered.nimbrel.test";
    // Spaces around the name and the dot at its end are dropped, and the letters become lower
    // case.
    QTest::newRow("spelled loosely") << QVariant(" Example.ORG. ") << "example.org";
    QTest::newRow("blank") << QVariant("  ") << "example.com";
    // What is not a host name is replaced by the default, not repaired: the address form in the
    // next row gives example.com, not example.net.
    QTest::newRow("no host name") << QVariant("not a name") << "example.com";
    QTest::newRow("an address's form") << QVariant("http://example.net/") << "example.com";
}

void TestSwitchFollowUp::queryNameIsAHostName()
{
    QFETCH(QVariant, setting);
    QFETCH(QString, asked);
    QTemporaryDir dir;
    QSettings storedOptions(dir.filePath("defaults.ini"), QSettings::IniFormat);
    // An invalid variant means that the key is not written at all, which differs from storing a
    // blank one.
    if (setting.isValid())
        storedOptions.setValue("checks/queryName", setting);
    // The options are tested on their own, without a Fixture, because the name is settled when it
    // is read from the settings.
    QCOMPARE(CheckOptions(storedOptions).queryName(), asked);
}

#include "tst_SwitchFollowUp.moc"
