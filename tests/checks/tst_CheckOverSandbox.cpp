#include "application/checks/SwitchFollowUp.h"
#include "application/menu/MenuController.h"
#include "core/PresetTransfer.h"
#include "core/SpeedTest.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/LinuxSystemResolver.h"
#include "platform/linux/NetworkManagerStore.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/ManagedFolder.h"
#include "tests/support/MenuLines.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ScriptedAuthority.h"
#include "tests/support/ScriptedSystemResolver.h"
#include "tests/support/UnusedLoginItem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;
using namespace nimbrel::test;
using Notice = RecordingNotifier::Notice;

namespace {

// Presets over the sandbox's addresses: a DNS responder of the test listens on 10.87.1.10 and fd00:1::1, and no
// one has 10.87.1.99.
const QByteArray presets = R"({"version": 2, "presets": [
    {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "Sandbox DNS", "servers": ["10.87.1.10", "fd00:1::1"]},
    {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A02", "name": "Silent", "servers": ["10.87.1.99"]}]})";

} // namespace

// The checks after a switch with every real part: the sandbox's NetworkManager, c-ares against dnsmasq inside the
// sandbox's network namespace, and a resolv.conf of the test's own as what the system uses.
class TestCheckOverSandbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void answeringServersInUseAreNotified();
    void serversTheSystemDoesNotUse();
    void silentServerGoBackOrKeep_data();
    void silentServerGoBackOrKeep();

private:
    // A failure comes back as text instead of ending the test, so the comparison at the caller
    // fails and prints nmcli's reason.
    QString nmcli(const QStringList &arguments)
    {
        const auto output = m_sandbox->nmcli(arguments);
        return output ? *output : QStringLiteral("nmcli failed: ") + output.error();
    }
    void writeResolvConf(const QByteArray &contents)
    {
        // The resolver is given this same path in init(). The contents are flushed when the file
        // object goes out of scope, so they are on disk once this returns.
        QFile file(m_dir.filePath("resolv.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    // Chooses the preset under the connection, and waits until its checks and what follows have ended.
    void choose(const QString &service, const QString &preset)
    {
        // Counted before the switch, so that the wait below needs a notice newer than the ones
        // from earlier switches in the same test.
        const qsizetype notices = m_notifier.shown.size();
        const std::optional<PresetSelection> selection = presetLineUnder(m_controller->describeMenu(), service, preset);
        QVERIFY2(selection, qPrintable("no line " + preset + " under " + service));
        m_controller->selectPreset(*selection);
        QTRY_VERIFY_WITH_TIMEOUT(m_notifier.shown.size() > notices, 5000);
    }
    QString titleOf(const QString &service)
    {
        for (const MenuLine &line : m_controller->describeMenu()) {
            // The separator is part of the match, so a connection whose name merely begins with
            // the service's name is not taken for it. Without a matching line the result is an
            // empty string.
            if (line.title.startsWith(service + QStringLiteral("  \u00b7  ")))
                return line.title;
        }
        return {};
    }

    std::optional<Sandbox> m_sandbox;
    std::unique_ptr<DnsResponder> m_responder;
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_storedOptions;
    std::unique_ptr<CheckOptions> m_options;
    std::unique_ptr<NetworkManagerStore> m_store;
    ScriptedAuthority m_authority;
    RecordingAlerts m_alerts;
    UnusedLoginItem m_loginItem;
    AresDNSQueryClient m_queries;
    std::unique_ptr<SpeedTest> m_speedTest; // asks through m_queries
    std::unique_ptr<LinuxSystemResolver> m_resolver;
    RecordingNotifier m_notifier;
    // Built from references to the members above, so it is declared last: members are destroyed in
    // reverse order, and it goes before the parts it was given.
    std::unique_ptr<MenuController> m_controller;
};

void TestCheckOverSandbox::initTestCase()
{
    const auto inside = insideSandboxNetwork();
    // The conditional reads error() only on failure, as a result that succeeded has no error to
    // read. A failure here keeps Qt Test from running any test function, so nothing runs outside
    // the sandbox's network.
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    auto sandbox = Sandbox::attach();
    QVERIFY2(sandbox, sandbox ? "" : qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
}

void TestCheckOverSandbox::init()
{
    // The controller goes first because it was built on the store, options and resolver that are
    // replaced below. The responder goes before the reset, which takes down the addresses it
    // listens on.
    m_controller.reset();
    m_responder.reset();
    const auto reset = m_sandbox->run({"reset"});
    QVERIFY2(reset, reset ? "" : qPrintable(reset.error()));
    // Started after the profiles came up again, on the addresses they give.
    auto responder = DnsResponder::start({"10.87.1.10", "fd00:1::1"});
    QVERIFY2(responder, responder ? "" : qPrintable(responder.error()));
    m_responder = std::move(*responder);
    // The folder is made anew, so that nothing an earlier test left in it is read along with the
    // two presets.
    QDir(m_dir.filePath("settings")).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.filePath("settings")));
    QFile settings(m_dir.filePath("settings/settings.json"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(presets);
    // QFile buffers its writes. Closing here puts the text on disk before the controller is given
    // the folder; the destructor would do so only at the end of init().
    settings.close();

    m_storedOptions = std::make_unique<QSettings>(m_dir.filePath("defaults.ini"), QSettings::IniFormat);
    m_storedOptions->clear();
    m_storedOptions->setValue("updates/feedUrl", QString());
    // The name the test's responder has an answer for, which the tests later look for in its log.
    m_storedOptions->setValue("checks/queryName", DnsResponder::answeredName);
    // Gives up on a silent server after a second, which leaves room within the 5000 ms that
    // choose() waits for a notification.
    m_storedOptions->setValue("checks/timeoutMs", 1000);
    m_options = std::make_unique<CheckOptions>(*m_storedOptions);
    m_speedTest = std::make_unique<SpeedTest>(m_queries);
    m_store = std::make_unique<NetworkManagerStore>();
    m_resolver = std::make_unique<LinuxSystemResolver>(m_dir.filePath("resolv.conf"));
    m_notifier.shown.clear();
    // A notification service with buttons: the offer to use only the new servers rides on the notification.
    m_notifier.showsButtons = true;
    m_alerts.shown.clear();
    // The store is passed as a function, so the controller reaches it through m_store whenever it
    // calls that function.
    m_controller = std::make_unique<MenuController>(
        m_dir.filePath("settings"), m_authority, [this]() -> NetworkStore & { return *m_store; },
        std::make_unique<Updater>(*m_storedOptions, m_alerts), m_alerts, m_loginItem, *m_speedTest,
        SwitchChecking{m_queries, *m_resolver, m_notifier, *m_options});
}

void TestCheckOverSandbox::cleanupTestCase()
{
    m_controller.reset();
    m_responder.reset();
    // Qt Test also runs this after initTestCase() failed, when there may be no sandbox to reset.
    if (m_sandbox)
        QVERIFY(m_sandbox->run({"reset"}));
}

void TestCheckOverSandbox::answeringServersInUseAreNotified()
{
    // What NetworkManager writes where it manages resolv.conf: the new servers.
    writeResolvConf("# Generated by NetworkManager\nnameserver 10.87.1.10\nnameserver fd00:1::1\n");
    choose("Wired Auto", "Sandbox DNS");
    // The property ipv4.dns holds only the IPv4 half of the preset. That fd00:1::1 was applied too
    // shows in the menu title below.
    QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}), "10.87.1.10");
    QCOMPARE(m_notifier.shown.size(), 1);
    QCOMPARE(m_notifier.shown.first().summary, "Wired Auto now uses Sandbox DNS");
    // The measured time differs from run to run, so only the text before and after the number is
    // compared.
    QVERIFY2(m_notifier.shown.first().body.startsWith("10.87.1.10 and fd00:1::1 answered in "),
             qPrintable(m_notifier.shown.first().body));
    QVERIFY(m_notifier.shown.first().body.endsWith(" ms. In use by the system."));
    QVERIFY(m_alerts.shown.isEmpty());
    QCOMPARE(titleOf("Wired Auto"), "Wired Auto  \u00b7  10.87.1.10, fd00:1::1");
    const QStringList asked = m_responder->queries();
    // The address after "from" is the sender's. Both addresses are local to this network
    // namespace, so a query to one of them also leaves from it, and the two lines prove that each
    // server was asked.
    QVERIFY(asked.contains(QStringLiteral("query[A] %1 from 10.87.1.10").arg(DnsResponder::answeredName)));
    QVERIFY(asked.contains(QStringLiteral("query[A] %1 from fd00:1::1").arg(DnsResponder::answeredName)));
}

void TestCheckOverSandbox::serversTheSystemDoesNotUse()
{
    // The sandbox's NetworkManager leaves resolv.conf alone (dns=none): it keeps what was there.
    writeResolvConf("nameserver 10.87.2.53\n");
    choose("Wired Auto", "Sandbox DNS");
    QVERIFY(m_notifier.shown.first().body.endsWith(" ms. Not in use: the system uses 10.87.2.53 instead."));
    QCOMPARE(titleOf("Wired Auto"), "Wired Auto  \u00b7  10.87.1.10, fd00:1::1  \u26a0");

    // systemd-resolved's stub, with no systemd-resolved to ask: it is said, within the bound.
    writeResolvConf("nameserver 127.0.0.53\noptions edns0 trust-ad\n");
    choose("Wired Manual", "Sandbox DNS");
    // This is the second switch of the test, hence last(). The text ends in a reason that may
    // vary, so only the fixed part is looked for.
    QVERIFY2(m_notifier.shown.last().body.contains("Whether the system uses them is unknown: systemd-resolved did not "
                                                   "tell its servers: "),
             qPrintable(m_notifier.shown.last().body));
}

void TestCheckOverSandbox::silentServerGoBackOrKeep_data()
{
    QTest::addColumn<QString>("service");
    // The index of the button to press: 0 is the first one, 1 the second. Where no way back is
    // offered, "Keep" is the only button and so has index 0.
    QTest::addColumn<int>("answer");
    // Null when the alert must not offer a way back.
    QTest::addColumn<QString>("goBackLabel");
    // The connection's ipv4.dns at the end, in nmcli's form with commas; empty means automatic.
    QTest::addColumn<QString>("dnsAfter");
    QTest::addColumn<QByteArray>("policy"); // of an administrator who provides "Silent"; none when empty

    QTest::newRow("go back to the servers before") << "Wired Manual" << 0 << "Go Back to 9.9.9.9, 149.112.112.112"
                                                   << "9.9.9.9,149.112.112.112" << QByteArray();
    QTest::newRow("keep") << "Wired Manual" << 1 << "Go Back to 9.9.9.9, 149.112.112.112"
                          << "10.87.1.99" << QByteArray();
    QTest::newRow("go back to automatic") << "Wired Auto" << 0 << "Go Back to Automatic (DHCP)"
                                          << "" << QByteArray();
    // Where only the administrator's presets may be applied, going back goes only where a switch could.
    QTest::newRow("administrator's presets only: not back to other servers")
        << "Wired Manual" << 0 << QString() << "10.87.1.99" << QByteArray(R"({"onlyManagedPresets": true})");
    QTest::newRow("administrator's presets only: back to automatic")
        << "Wired Auto" << 0 << "Go Back to Automatic (DHCP)"
        << "" << QByteArray(R"({"onlyManagedPresets": true})");
    // With automatic locked as well, nowhere is left to go back to, so the silent server stays
    // although answer is 0.
    QTest::newRow("administrator's presets only, no automatic")
        << "Wired Auto" << 0 << QString() << "10.87.1.99"
        << QByteArray(R"({"onlyManagedPresets": true, "lockAutomatic": true})");
}

void TestCheckOverSandbox::silentServerGoBackOrKeep()
{
    QFETCH(QString, service);
    QFETCH(int, answer);
    QFETCH(QString, goBackLabel);
    QFETCH(QString, dnsAfter);
    QFETCH(QByteArray, policy);
    // Declared outside the block so that the policy's folder object lives through the switch and
    // the way back, not just until the block ends.
    std::optional<ManagedFolder> managed;
    if (!policy.isEmpty()) {
        managed.emplace(policy);
        // Provides "Silent" with the id, name and address it has in the user's presets, so that
        // choose() has a line to pick in the rows where only the administrator's presets may be
        // applied.
        managed->put(
            "presets.json",
            PresetTransfer::document({DNSPreset{
                QUuid::fromString(QStringLiteral("6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A02")), "Silent", {"10.87.1.99"}}}));
    }

    writeResolvConf("nameserver 10.87.1.99\n");
    // Set before the switch, because the alert is raised and answered while choose() runs.
    m_alerts.answers = {answer};
    choose(service, "Silent");
    // Answering and being in use are judged separately: the server is silent, but resolv.conf
    // lists it.
    QCOMPARE(m_notifier.shown.first().body, "10.87.1.99 did not answer. In use by the system.");
    QCOMPARE(m_alerts.shown.first(),
             (Alert{"The server of \u201cSilent\u201d did not answer (10.87.1.99).",
                    "Names may not resolve on " + service + " now.", Alert::Style::warning,
                    goBackLabel.isEmpty() ? QStringList{"Keep"} : QStringList{goBackLabel, "Keep"}}));
    QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", service}), dnsAfter);
    QTRY_VERIFY(nmcli({"-g", "IP4.DNS", "device", "show", service == "Wired Auto" ? "veth1" : "veth0"})
                    .contains(dnsAfter.section(u',', 0, 0)));
    // Answer 0 alone is not enough: without a label for the way back, button 0 was "Keep".
    const bool wentBack = answer == 0 && !goBackLabel.isEmpty();
    if (!wentBack || dnsAfter.isEmpty()) {
        // Kept, or back to automatic, which has nothing to check: one alert.
        QCOMPARE(m_notifier.shown.size(), wentBack ? 2 : 1);
        QCOMPARE(m_alerts.shown.size(), 1);
        return;
    }
    // The servers gone back to are checked like any switch: its notification says what the system does with them
    // (here: they do not answer either, and nothing further is offered to go back to).
    QTRY_COMPARE_WITH_TIMEOUT(m_notifier.shown.size(), 2, 8000);
    QVERIFY2(m_notifier.shown.last().body.contains("did not answer"), qPrintable(m_notifier.shown.last().body));
    QCOMPARE(m_alerts.shown.size(), 2);
    QCOMPARE(m_alerts.shown.last().buttons, QStringList{"Keep"});
}

QTEST_MAIN(TestCheckOverSandbox)
#include "tst_CheckOverSandbox.moc"
