/*
 * Switches the sandbox's connections to encrypted and plain presets through a MenuController and
 * compares what NetworkManager then stores, what the notification and the warning say, and which
 * names the test's TLS server was asked. initTestCase() writes the presets and starts the servers
 * once, init() builds a fresh controller for each test function and data row, and choose() makes
 * one switch and waits for its notification. The state of resolved outlives a row, so a test calls
 * setGlobalTls() before it switches. Outside the systemd-resolved mode no server or controller
 * exists: the encrypted tests skip and the refusal of the command line is tested instead.
 */
#include "application/checks/SwitchFollowUp.h"
#include "application/menu/MenuController.h"
#include "core/SpeedTest.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/LinuxSystemResolver.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/ResolvedLinkResolver.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/DotServer.h"
#include "tests/support/MenuLines.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ScriptedAuthority.h"
#include "tests/support/ScriptedSystemResolver.h"
#include "tests/support/UnusedLoginItem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;
using namespace nimbrel::test;
using Notice = RecordingNotifier::Notice;

namespace {

// A DNS-over-TLS server of the test on fd00:1::1 ("Wired Auto"), its certificate made out to dot.nimbrel.test, also
// answering plain DNS, and a plain DNS server on 10.87.1.10 ("Wired Manual") that has nothing on port 853.
const QByteArray presets = R"({"version": 2, "presets": [
    {"id": "7B2E1D2F-6E3C-4D66-8F72-1C8C4D8E2B01", "name": "TLS when available", "servers": ["fd00:1::1"],
     "encryption": {"mode": "whenAvailable", "serverNames": ["dot.nimbrel.test"]}},
    {"id": "7B2E1D2F-6E3C-4D66-8F72-1C8C4D8E2B02", "name": "TLS required", "servers": ["fd00:1::1"],
     "encryption": {"mode": "required", "serverNames": ["dot.nimbrel.test"]}},
    {"id": "7B2E1D2F-6E3C-4D66-8F72-1C8C4D8E2B03", "name": "TLS wrong name", "servers": ["fd00:1::1"],
     "encryption": {"mode": "required", "serverNames": ["wrong.nimbrel.test"]}},
    {"id": "7B2E1D2F-6E3C-4D66-8F72-1C8C4D8E2B04", "name": "Plain when available", "servers": ["10.87.1.10"],
     "encryption": {"mode": "whenAvailable"}},
    {"id": "7B2E1D2F-6E3C-4D66-8F72-1C8C4D8E2B05", "name": "Plain required", "servers": ["10.87.1.10"],
     "encryption": {"mode": "required"}},
    {"id": "7B2E1D2F-6E3C-4D66-8F72-1C8C4D8E2B06", "name": "Plain", "servers": ["fd00:1::1"]}]})";

// The same name stands in the presets' serverNames. If the two differed, the row "identity
// checked, right name" would get no answer.
const QString dotName = QStringLiteral("dot.nimbrel.test");

// An unset variable or any other value counts as the mode without resolved, so the encrypted tests
// then skip and commandLineRefusesWithoutResolved() runs.
bool inResolvedMode()
{
    return qEnvironmentVariable("NIMBREL_SANDBOX_DNS") == QLatin1String("systemd-resolved");
}

} // namespace

// Encrypted presets against real parts: the sandbox's NetworkManager handing DNS to a real systemd-resolved, which
// trusts the test's certificate authority, a DNS-over-TLS server (unbound) and a plain one (dnsmasq) in the
// sandbox's network namespace, and the checks after a switch asking through systemd-resolved on the link. Run
// against the sandbox of each DNS mode: where NetworkManager writes resolv.conf itself, `nimbrel use` refuses.
class TestEncryptedDnsOverSandbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void theCheckAfterASwitchAsksOverTlsWhereEncrypted_data();
    void theCheckAfterASwitchAsksOverTlsWhereEncrypted();
    void switchAwayIsPlainAgain();
    void commandLineRefusesWithoutResolved();

private:
    // A failed call comes back as text rather than as an error, so a comparison with the expected
    // value fails and prints the reason.
    QString nmcli(const QStringList &arguments)
    {
        const auto output = m_sandbox->nmcli(arguments);
        return output ? *output : QStringLiteral("nmcli failed: ") + output.error();
    }
    // resolved's own global DNS-over-TLS mode "yes" (it then checks certificates) or its default, and resolved
    // started again when that changes.
    void setGlobalTls(bool on);
    // Selects the preset's line under the service and returns once a new notification is there, so
    // callers can read m_notifier.shown.last() straight away.
    void choose(const QString &service, const QString &preset);

    // Empty until initTestCase() has attached. cleanupTestCase() also runs when initTestCase()
    // failed and therefore tests it first.
    std::optional<Sandbox> m_sandbox;
    // Null outside the systemd-resolved mode, as is m_plain: the tests that use them skip there.
    std::unique_ptr<DotServer> m_dot;
    std::unique_ptr<DnsResponder> m_plain;
    // Empty means that it is not known how an earlier run left resolved. An empty optional equals
    // neither true nor false, so the first setGlobalTls() restarts resolved whichever mode it asks
    // for.
    std::optional<bool> m_globalTls;
    QTemporaryDir m_dir;
    // CheckOptions and the controller's Updater are built on this object, so it has to be replaced
    // before them and outlive them.
    std::unique_ptr<QSettings> m_storedOptions;
    std::unique_ptr<CheckOptions> m_options;
    std::unique_ptr<NetworkManagerStore> m_store;
    ScriptedAuthority m_authority;
    RecordingAlerts m_alerts;
    UnusedLoginItem m_loginItem;
    AresDNSQueryClient m_queries;
    std::unique_ptr<SpeedTest> m_speedTest;
    LinuxSystemResolver m_resolver;
    ResolvedLinkResolver m_links;
    RecordingNotifier m_notifier;
    // Declared last and so destroyed first: the controller holds references to the store, options,
    // queries, resolvers and recorders above it.
    std::unique_ptr<MenuController> m_controller;
};

void TestEncryptedDnsOverSandbox::initTestCase()
{
    // Here and below, error() is read only when the call failed, since a result that holds a value
    // has no error to read.
    const auto inside = insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    auto sandbox = Sandbox::attach();
    QVERIFY2(sandbox, sandbox ? "" : qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    // Two readers share this file: the controller gets the directory config/Nimbrel itself, and
    // the command line finds it through XDG_CONFIG_HOME set to config. It is written before the
    // mode is tested because both modes need it.
    QFile settings(m_dir.filePath("config/Nimbrel/settings.json"));
    QVERIFY(QDir().mkpath(m_dir.filePath("config/Nimbrel")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(presets);
    settings.close();
    if (!inResolvedMode())
        return;

    // It answers plain DNS too: a plain preset is checked by asking it directly, and "required" must not fall back to
    // it.
    auto dot = DotServer::start(QStringLiteral("fd00:1::1"), dotName, DotServer::Plain::yes);
    QVERIFY2(dot, dot ? "" : qPrintable(dot.error()));
    m_dot = std::move(*dot);
    auto plain = DnsResponder::start({QStringLiteral("10.87.1.10")});
    QVERIFY2(plain, plain ? "" : qPrintable(plain.error()));
    m_plain = std::move(*plain);
    // resolved reads the certificates it trusts when it starts: setGlobalTls() starts it again.
    const QString trusted = qEnvironmentVariable("NIMBREL_SANDBOX_RESOLVED_CA");
    QVERIFY2(!trusted.isEmpty(), "nm-sandbox env names no NIMBREL_SANDBOX_RESOLVED_CA");
    // QFile::copy() refuses to overwrite, so a certificate left by an earlier run has to go first.
    QFile::remove(trusted);
    QVERIFY(QFile::copy(m_dot->caFile(), trusted));
    // The copy takes over the permissions of its source. Group and others need to read it, as
    // resolved can run as another user.
    QFile::setPermissions(trusted, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TestEncryptedDnsOverSandbox::init()
{
    if (!inResolvedMode())
        return;
    // The old controller goes before the settings, options, speed test and store it refers to are
    // replaced below.
    m_controller.reset();
    m_storedOptions = std::make_unique<QSettings>(m_dir.filePath("defaults.ini"), QSettings::IniFormat);
    // The same file serves each row, so what an earlier row stored is dropped here and the values
    // below are set anew.
    m_storedOptions->clear();
    m_storedOptions->setValue("updates/feedUrl", QString());
    m_storedOptions->setValue("checks/queryName", DotServer::answeredName);
    // A check may take up to 3 s before it counts as unanswered, which leaves room within the 8 s
    // that choose() waits for the notification.
    m_storedOptions->setValue("checks/timeoutMs", 3000);
    m_options = std::make_unique<CheckOptions>(*m_storedOptions);
    m_speedTest = std::make_unique<SpeedTest>(m_queries);
    m_store = std::make_unique<NetworkManagerStore>();
    m_notifier.shown.clear();
    m_alerts.shown.clear();
    m_alerts.answers = {1}; // Keep
    // The store is passed as a function that dereferences m_store when called, while the options,
    // queries and recorders are passed by reference. The Updater reads the settings prepared
    // above, so it is built after them.
    m_controller = std::make_unique<MenuController>(
        m_dir.filePath("config/Nimbrel"), m_authority, [this]() -> NetworkStore & { return *m_store; },
        std::make_unique<Updater>(*m_storedOptions, m_alerts), m_alerts, m_loginItem, *m_speedTest,
        SwitchChecking{m_queries, m_resolver, m_notifier, *m_options, &m_links});
}

void TestEncryptedDnsOverSandbox::cleanupTestCase()
{
    // Stops the controller before the sandbox is reset under it.
    m_controller.reset();
    if (!m_sandbox || !inResolvedMode())
        return;
    QFile::remove(QDir(qEnvironmentVariable("NIMBREL_SANDBOX_RESOLVED_CONF")).filePath("50-nimbrel-test-tls.conf"));
    // The certificate file stays in place, emptied. Like the removal of the drop-in above, this
    // reaches resolved with the restart below, and the reset comes last.
    QFile(qEnvironmentVariable("NIMBREL_SANDBOX_RESOLVED_CA")).resize(0);
    QVERIFY(m_sandbox->run({"restart-resolved"}));
    QVERIFY(m_sandbox->run({"reset"}));
}

void TestEncryptedDnsOverSandbox::setGlobalTls(bool on)
{
    // With m_globalTls at false, a call with false returns here and one with true goes on. This
    // saves a restart for each row that keeps the mode.
    if (m_globalTls == on)
        return;
    const QString dropIn =
        QDir(qEnvironmentVariable("NIMBREL_SANDBOX_RESOLVED_CONF")).filePath("50-nimbrel-test-tls.conf");
    if (on) {
        QFile file(dropIn);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Resolve]\nDNSOverTLS=yes\n");
        file.close();
        // As with the certificate, resolved has to be able to read the file when it does not run
        // as the user of the test.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    } else {
        QFile::remove(dropIn);
    }
    const auto restarted = m_sandbox->run({"restart-resolved"});
    QVERIFY2(restarted, restarted ? "" : qPrintable(restarted.error()));
    // Recorded after the restart has succeeded. If it failed, QVERIFY2 has already returned and
    // the next call tries again.
    m_globalTls = on;
}

void TestEncryptedDnsOverSandbox::choose(const QString &service, const QString &preset)
{
    // Notifications pile up within a test, so the wait below compares with the count before this
    // switch. In switchAwayIsPlainAgain() the second switch starts at one or more and needs a
    // further one.
    const qsizetype notices = m_notifier.shown.size();
    // The menu is described afresh for each switch, so the selection belongs to the presets and
    // connections as they are now.
    const std::optional<PresetSelection> selection = presetLineUnder(m_controller->describeMenu(), service, preset);
    QVERIFY2(selection, qPrintable("no line " + preset + " under " + service));
    m_controller->selectPreset(*selection);
    QTRY_VERIFY_WITH_TIMEOUT(m_notifier.shown.size() > notices, 8000);
}

void TestEncryptedDnsOverSandbox::theCheckAfterASwitchAsksOverTlsWhereEncrypted_data()
{
    // Rows run in the order they are added. Those with false stand before those with true, so
    // resolved changes its mode once within the table.
    QTest::addColumn<bool>("globalTls");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("preset");
    // The rows pair "whenAvailable" with 1 and "required" with 2. switchAwayIsPlainAgain() shows
    // -1 for a preset without encryption.
    QTest::addColumn<QString>("tlsMode"); // connection.dns-over-tls as nmcli shows it
    QTest::addColumn<QString>("body");    // how the notification's body starts
    QTest::addColumn<QString>("label");   // what it says the encryption gives
    QTest::addColumn<bool>("askedOverTls");

    // resolved's own mode left at its default: the connection's mode alone, certificates unchecked.
    QTest::newRow("when available, to a TLS server: over TLS")
        << false << "Wired Auto"
        << "TLS when available"
        << "1"
        << "Answered through systemd-resolved in "
        << "over an encrypted connection. Encrypted when the server offers it." << true;
    QTest::newRow("when available, to a plain server: falls back")
        << false << "Wired Manual"
        << "Plain when available"
        << "1"
        << "Answered through systemd-resolved in "
        << "not encrypted. Encrypted when the server offers it." << false;
    QTest::newRow("required, to a plain server: no answer") << false << "Wired Manual"
                                                            << "Plain required"
                                                            << "2"
                                                            << "No answer through systemd-resolved: "
                                                            << "Encrypted." << false;
    // Why the label says "Encrypted" alone here: the wrong name passes while resolved checks no certificates.
    QTest::newRow("required, wrong name, identity not checked: answered")
        << false << "Wired Auto"
        << "TLS wrong name"
        << "2"
        << "Answered through systemd-resolved in "
        << "over an encrypted connection. Encrypted." << true;
    // resolved's own mode "yes": it checks the certificate against the TLS name.
    QTest::newRow("identity checked, wrong name: no answer") << true << "Wired Auto"
                                                             << "TLS wrong name"
                                                             << "2"
                                                             << "No answer through systemd-resolved: "
                                                             << "Encrypted, server identity checked." << false;
    // Differs from the row before in the preset's server name alone, which shows that the name
    // decided there, not the certificate authority or the connection.
    QTest::newRow("identity checked, right name: answered")
        << true << "Wired Auto"
        << "TLS required"
        << "2"
        << "Answered through systemd-resolved in "
        << "over an encrypted connection. Encrypted, server identity checked." << true;
}

void TestEncryptedDnsOverSandbox::theCheckAfterASwitchAsksOverTlsWhereEncrypted()
{
    if (!inResolvedMode())
        QSKIP("encryption needs the systemd-resolved sandbox");
    QFETCH(bool, globalTls);
    QFETCH(QString, service);
    QFETCH(QString, preset);
    QFETCH(QString, tlsMode);
    QFETCH(QString, body);
    QFETCH(QString, label);
    QFETCH(bool, askedOverTls);

    setGlobalTls(globalTls);
    // The TLS server is shared by all rows and its list of names keeps growing, so just the part
    // added after this point counts for the row.
    const qsizetype askedBefore = m_dot->askedNames().size();
    choose(service, preset);
    // Reads the stored connection back through nmcli, independently of the store object that wrote
    // it.
    QCOMPARE(nmcli({"-g", "connection.dns-over-tls", "connection", "show", service}), tlsMode);
    const QString shown = m_notifier.shown.last().body;
    QVERIFY2(shown.startsWith(body) && shown.contains(label), qPrintable(shown));
    // The expected outcome is derived from the expected text: "Answered through ..." means no
    // warning, "No answer through ..." means one.
    const bool answered = body.startsWith("Answered");
    // "None answered" keeps its warning with the way back.
    QCOMPARE(m_alerts.shown.size(), answered ? 0 : 1);
    if (!answered) {
        const QString message = m_alerts.shown.first().message;
        QVERIFY2(message.startsWith("The server of \u201c" + preset + "\u201d did not answer ("), qPrintable(message));
        // value(0) gives an empty string when there are no buttons, so the test fails with a
        // message instead of stopping on an index out of range.
        QVERIFY2(m_alerts.shown.first().buttons.value(0).startsWith("Go Back to "),
                 qPrintable(m_alerts.shown.first().buttons.join(", ")));
    }
    const QStringList asked = m_dot->askedNames().mid(askedBefore);
    // Looks for the one name instead of comparing the whole list, so other names resolved may ask
    // for in the meantime do not disturb the row.
    QCOMPARE(asked.contains(QString::fromLatin1(DotServer::answeredName)), askedOverTls);
}

void TestEncryptedDnsOverSandbox::switchAwayIsPlainAgain()
{
    if (!inResolvedMode())
        QSKIP("encryption needs the systemd-resolved sandbox");
    // The last row of the table above leaves resolved's own mode at "yes", so this test sets the
    // mode it needs itself.
    setGlobalTls(false);
    choose("Wired Auto", "TLS required");
    QCOMPARE(nmcli({"-g", "connection.dns-over-tls", "connection", "show", "Wired Auto"}), "2");
    // "Plain" has the same address as "TLS required". Only the encryption setting has to change,
    // and a 2 left behind would show in the next comparison.
    choose("Wired Auto", "Plain");
    QCOMPARE(nmcli({"-g", "connection.dns-over-tls", "connection", "show", "Wired Auto"}), "-1");
    // nmcli -g escapes the colons.
    QCOMPARE(nmcli({"-g", "ipv6.dns", "connection", "show", "Wired Auto"}), "fd00\\:1\\:\\:1");
    // Checked by asking the server directly, as any plain preset.
    QVERIFY2(m_notifier.shown.last().body.startsWith("fd00:1::1 answered in "),
             qPrintable(m_notifier.shown.last().body));
}

void TestEncryptedDnsOverSandbox::commandLineRefusesWithoutResolved()
{
    if (inResolvedMode())
        QSKIP("NetworkManager hands DNS to systemd-resolved here");
    // Read before the command and compared at the end: a refusal has to leave both the servers and
    // the encryption mode as they were.
    const QString before = nmcli({"-g", "ipv6.dns,connection.dns-over-tls", "connection", "show", "Wired Auto"});
    QProcess nimbrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
    nimbrel.setProcessEnvironment(environment);
    // The preset is in the settings file and the connection exists, so the command gets as far as
    // the encryption and is not turned down for an unknown name.
    nimbrel.start(NIMBREL_BINARY, {"use", "TLS required", "--connection", "Wired Auto"});
    QVERIFY(nimbrel.waitForFinished(20000));
    // Tested before the exit code, which has no meaning when the process crashed.
    QCOMPARE(nimbrel.exitStatus(), QProcess::NormalExit);
    const QString error = QString::fromUtf8(nimbrel.readAllStandardError());
    QVERIFY2(error.contains("Encrypted DNS needs systemd-resolved"), qPrintable(error));
    QCOMPARE(nimbrel.exitCode(), 1);
    QCOMPARE(nmcli({"-g", "ipv6.dns,connection.dns-over-tls", "connection", "show", "Wired Auto"}), before);
}

// The application object is created before the test object, so the members that need one find it
// when they are constructed.
QTEST_MAIN(TestEncryptedDnsOverSandbox)
#include "tst_EncryptedDnsOverSandbox.moc"
