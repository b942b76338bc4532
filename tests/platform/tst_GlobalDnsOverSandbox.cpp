/*
 * Checks how NetworkManager's global DNS is read, shown and changed, with the daemon, polkit and
 * the built program running in a sandbox. One menu controller and one long-lived follower serve
 * all the cases, so init undoes the last case's change to the connection and waits until the
 * follower has caught up. A case changes the setting from outside through gdbus, from the menu, or
 * from the program run as another user. The outcome is then mostly read back through a fresh
 * reader and nmcli, which do not depend on signals having reached the shared objects.
 */
#include "application/menu/MenuController.h"
#include "application/shared/GlobalDnsTexts.h"
#include "core/SpeedTest.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/NetworkManagerGlobalDns.h"
#include "platform/linux/NetworkManagerStore.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ScriptedAuthority.h"
#include "tests/support/UnprivilegedUser.h"
#include "tests/support/UnusedLoginItem.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;
using namespace nimbrel::test;

namespace {

// The preset's server is a DNS responder on the address of "Wired Auto" (veth1).
const QString presetServer = QStringLiteral("10.87.2.10");
// Written into the settings of both the menu and the program. Its menu line has four spaces before
// the name, which callers of line() must add.
const QString presetName = QStringLiteral("Sandbox DNS");
// The connection profile whose own DNS the cases switch; init empties it again before a case.
const QString switched = QStringLiteral("Wired Auto");
// A global server set by "another tool": an address no one has.
const QString otherGlobal = QStringLiteral("192.0.2.53");
constexpr char globalDnsAction[] = "org.freedesktop.NetworkManager.settings.modify.global-dns";

struct Run
{
    // Stays -1 when the program crashed or did not finish, so it cannot be taken for one of its
    // own exit codes.
    int status = -1;
    QString out;
    QString err;
};

} // namespace

// NetworkManager's global DNS against the real NetworkManager of a sandbox in each way it hands DNS to the system
// (NIMBREL_SANDBOX_DNS): read and followed as another tool sets and clears it, shown in the menu, turned off before a
// connection's switch only when asked (from the menu, and from `nimbrel` as an unprivileged user under polkit), set
// for "All Networks" where it reaches the resolver, and left alone where NetworkManager.conf sets it. Every case
// leaves it cleared.
class TestGlobalDnsOverSandbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void followsChangesMadeElsewhere();
    void allNetworksOnlyWhereItReachesTheResolver();
    void allNetworksPresetAnswersLookups();
    void menuSwitchAsksToTurnItOff();
    void commandLineSwitchesOnlyWithClearGlobal_data();
    void commandLineSwitchesOnlyWithClearGlobal();
    void aGlobalDnsInTheConfigurationFileIsNamedWhereItLives();

private:
    // True where NetworkManager writes resolv.conf itself. initTestCase accepts just one other
    // value, "systemd-resolved", so false means that one in the cases.
    bool defaultMode() const { return qEnvironmentVariable("NIMBREL_SANDBOX_DNS") == "default"; }
    // A failure comes back as text in place of the output, so that a comparison with the expected
    // value fails and shows the reason.
    QString nmcli(const QStringList &arguments)
    {
        const auto output = m_sandbox->nmcli(arguments);
        return output ? *output : QStringLiteral("nmcli failed: ") + output.error();
    }
    // Sets the global DNS as another tool would, as root over D-Bus; an empty list clears it.
    void setElsewhere(const QStringList &servers);
    // What NetworkManager holds now, read by a reader of its own.
    GlobalDnsState current();
    // Waits until the menu's follower has taken what NetworkManager holds now (its signals arrive through the
    // event loop).
    void settle();
    Run nimbrel(const QStringList &arguments);
    std::optional<MenuLine> line(const QString &title, bool allNetworks);
    // Looks the name up through the C library until the preset's server is asked, for up to 15 s.
    bool lookupReachesPreset();

    std::optional<Sandbox> m_sandbox;
    std::optional<UnprivilegedUser> m_user;
    std::unique_ptr<DnsResponder> m_preset;
    QString m_binary;
    QString m_config;
    // This path and the next are fixed in initTestCase, but the files exist only while a case
    // needs them.
    QString m_rulesFile;
    QString m_confFile;
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_storedOptions;
    ScriptedAuthority m_authority;
    RecordingAlerts m_alerts;
    UnusedLoginItem m_loginItem;
    AresDNSQueryClient m_queries;
    std::unique_ptr<SpeedTest> m_speedTest;
    std::unique_ptr<NetworkManagerStore> m_store;
    std::unique_ptr<NetworkManagerGlobalDns> m_globalDns;
    // Declared last and so destroyed first: it is handed references and pointers to the objects
    // above.
    std::unique_ptr<MenuController> m_controller;
};

void TestGlobalDnsOverSandbox::initTestCase()
{
    const auto inside = insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    auto sandbox = Sandbox::attach();
    QVERIFY2(sandbox, sandbox ? "" : qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    QVERIFY2(defaultMode() || qEnvironmentVariable("NIMBREL_SANDBOX_DNS") == "systemd-resolved",
             "run against a sandbox started with --dns default or --dns systemd-resolved");
    // Starts from a known state, whatever an earlier run left in the sandbox.
    QVERIFY(m_sandbox->run({"reset"}));
    m_rulesFile = m_sandbox->polkitRules() + "/10-nimbrel-global-dns-test.rules";
    m_confFile = m_sandbox->directory() + "/nm/conf.d/90-nimbrel-global-dns-test.conf";

    auto responder = DnsResponder::start({presetServer});
    QVERIFY2(responder, responder ? "" : qPrintable(responder.error()));
    m_preset = std::move(*responder);

    auto user = UnprivilegedUser::prepare();
    QVERIFY2(user, user ? "" : qPrintable(user.error()));
    m_user = *user;
    const auto binary = m_user->stage(NIMBREL_BINARY);
    QVERIFY2(binary, binary ? "" : qPrintable(binary.error()));
    m_binary = *binary;
    const auto config = m_user->ownedFolder("config");
    QVERIFY2(config, config ? "" : qPrintable(config.error()));
    m_config = *config;

    // The settings name the connection by its UUID, not its title, so it has to be asked for
    // before they are written.
    const QString uuid = nmcli({"-g", "connection.uuid", "connection", "show", switched});
    const QByteArray settings = QStringLiteral(R"({"version": 2, "presets": [
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "%1", "servers": ["%2"]}],
        "visibleServices": ["%3"]})")
                                    .arg(presetName, presetServer, uuid)
                                    .toUtf8();
    // The same settings go to two places: the folder the program finds through XDG_CONFIG_HOME,
    // and the one the menu controller in this process is given.
    for (const QString &folder : {m_config + "/Nimbrel", m_dir.filePath("settings")}) {
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/settings.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    // Done after writing, since the test process created the folder and the file and the program
    // runs as another user.
    QVERIFY(m_user->give(m_config + "/Nimbrel"));
    QVERIFY(m_user->give(m_config + "/Nimbrel/settings.json"));

    // An ini file in the temporary folder keeps the updater's options apart from those of the
    // account that runs the test.
    m_storedOptions = std::make_unique<QSettings>(m_dir.filePath("defaults.ini"), QSettings::IniFormat);
    m_storedOptions->setValue("updates/feedUrl", QString());
    m_speedTest = std::make_unique<SpeedTest>(m_queries);
    m_store = std::make_unique<NetworkManagerStore>();
    m_globalDns = std::make_unique<NetworkManagerGlobalDns>();
    m_controller = std::make_unique<MenuController>(
        m_dir.filePath("settings"), m_authority, [this]() -> NetworkStore & { return *m_store; },
        std::make_unique<Updater>(*m_storedOptions, m_alerts), m_alerts, m_loginItem, *m_speedTest, std::nullopt,
        m_globalDns.get());
}

void TestGlobalDnsOverSandbox::init()
{
    // The recorder is shared by the cases, which count alerts from zero.
    m_alerts.shown.clear();
    m_alerts.answers.clear();
    nmcli({"connection", "modify", switched, "ipv4.dns", "", "ipv6.dns", ""});
    settle();
}

void TestGlobalDnsOverSandbox::settle()
{
    const GlobalDnsState now = current();
    QTRY_COMPARE_WITH_TIMEOUT(m_globalDns->state().value_or(GlobalDnsState{true, {"<unreadable>"}, false}), now, 5000);
}

void TestGlobalDnsOverSandbox::cleanup()
{
    // The rule has to be gone before polkit reloads, or the next case would still run under this
    // one's answer.
    QFile::remove(m_rulesFile);
    m_sandbox->run({"reload-polkit"});
    setElsewhere({});
}

void TestGlobalDnsOverSandbox::cleanupTestCase()
{
    // The controller holds a plain pointer to the global DNS object, so it has to go first.
    m_controller.reset();
    m_globalDns.reset();
    m_preset.reset();
    // Still empty if initTestCase stopped before attaching; cleanupTestCase runs even then.
    if (m_sandbox) {
        setElsewhere({});
        QVERIFY(m_sandbox->run({"reset"}));
    }
}

// A failed check in here leaves only this helper: the case is marked as failed, but its next lines
// still run.
void TestGlobalDnsOverSandbox::setElsewhere(const QStringList &servers)
{
    QStringList quoted;
    for (const QString &server : servers)
        quoted.append(u'\'' + server + u'\'');
    const QString value = servers.isEmpty()
                              ? QStringLiteral("<@a{sv} {}>")
                              : QStringLiteral("<{'domains': <{'*': <{'servers': <[%1]>}>}>}>").arg(quoted.join(u','));
    QProcess gdbus;
    gdbus.start("gdbus", {"call", "--system", "--dest", "org.freedesktop.NetworkManager", "--object-path",
                          "/org/freedesktop/NetworkManager", "--method", "org.freedesktop.DBus.Properties.Set",
                          "org.freedesktop.NetworkManager", "GlobalDnsConfiguration", value});
    QVERIFY(gdbus.waitForFinished(10000));
    // Refused only where NetworkManager.conf sets it, which the case that does so undoes itself.
    if (gdbus.exitCode() != 0 && !QFile::exists(m_confFile))
        QFAIL(gdbus.readAllStandardError().constData());
}

GlobalDnsState TestGlobalDnsOverSandbox::current()
{
    // Made anew for each call and read once, so the answer does not depend on signals still
    // waiting in the event loop.
    NetworkManagerGlobalDns reader(NetworkManagerGlobalDns::Reads::once);
    const GlobalDns::State state = reader.state();
    // An error turns into a state no case expects, so the comparison fails and prints the reason.
    return state ? *state : GlobalDnsState{true, {QStringLiteral("<unreadable: %1>").arg(state.error())}, false};
}

Run TestGlobalDnsOverSandbox::nimbrel(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_config);
    environment.insert("HOME", m_config);
    process.setProcessEnvironment(environment);
    // The first element is the program to start, the rest its arguments.
    const QStringList command = m_user->command(m_binary, arguments);
    process.start(command.first(), command.mid(1));
    // A program that reads its standard input gets the end of it at once instead of waiting for an
    // answer.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        return {-1, {}, "<did not finish>"};
    }
    // The exit code means something only after a normal exit.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

std::optional<MenuLine> TestGlobalDnsOverSandbox::line(const QString &title, bool allNetworks)
{
    for (const MenuLine &shown : m_controller->describeMenu()) {
        // A preset has the same title under a connection and under "All Networks", and only the
        // selection tells them apart. Lines without a selection, which cannot be chosen, are
        // passed over.
        if (shown.title == title && shown.selection && shown.selection->allNetworks == allNetworks)
            return shown;
    }
    return std::nullopt;
}

bool TestGlobalDnsOverSandbox::lookupReachesPreset()
{
    const QString asked = QStringLiteral("] %1 from ").arg(QString::fromLatin1(DnsResponder::answeredName));
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        // Counted before and after, since queries from earlier rounds stay in the responder's log.
        const qsizetype before = m_preset->queries().filter(asked).size();
        QProcess getent;
        getent.start("getent", {"hosts", DnsResponder::answeredName});
        // The deadline is checked between rounds only, so a lookup begun just before 15 s can
        // still take its 12 s.
        if (!getent.waitForFinished(12000))
            getent.kill();
        getent.waitForFinished();
        // Runs the event loop for a moment and spaces out the rounds.
        QTest::qWait(100);
        // Both must hold: the preset's server was asked anew, and its answer came through to
        // getent. simplified() reduces the padding between address and name to the one space
        // compared with here.
        if (m_preset->queries().filter(asked).size() > before &&
            getent.readAllStandardOutput().simplified() == QByteArray("10.87.9.9 ") + DnsResponder::answeredName)
            return true;
    }
    return false;
}

void TestGlobalDnsOverSandbox::followsChangesMadeElsewhere()
{
    NetworkManagerGlobalDns follower;
    QCOMPARE(follower.state(), GlobalDns::State(GlobalDnsState{}));
    QCOMPARE(follower.reachesResolver(), defaultMode());

    // Set up before the change, so that the signal cannot be missed.
    QSignalSpy changed(&follower, &NetworkManagerGlobalDns::changed);
    setElsewhere({otherGlobal, "2001:db8::53"});
    // The order of the servers counts, and IPv4 and IPv6 addresses share one list.
    QTRY_COMPARE_WITH_TIMEOUT(follower.state(),
                              GlobalDns::State(GlobalDnsState{true, {otherGlobal, "2001:db8::53"}, false}), 5000);
    QVERIFY(!changed.isEmpty());
    setElsewhere({});
    QTRY_COMPARE_WITH_TIMEOUT(follower.state(), GlobalDns::State(GlobalDnsState{}), 5000);
}

void TestGlobalDnsOverSandbox::allNetworksOnlyWhereItReachesTheResolver()
{
    bool block = false;
    for (const MenuLine &shown : m_controller->describeMenu())
        block = block || shown.title.startsWith(GlobalDnsTexts::allNetworksName());
    // NetworkManager hands systemd-resolved no global DNS: the block would promise what does not happen.
    QCOMPARE(block, defaultMode());
}

void TestGlobalDnsOverSandbox::allNetworksPresetAnswersLookups()
{
    if (!defaultMode())
        QSKIP("global DNS reaches the resolver only where NetworkManager writes resolv.conf");
    const std::optional<MenuLine> preset = line("    " + presetName, true);
    QVERIFY(preset);
    QCOMPARE(preset->state, MenuLine::State::off);
    m_controller->selectPreset(*preset->selection);
    QVERIFY2(m_alerts.shown.isEmpty(), qPrintable(m_alerts.shown.value(0).informativeText));
    // Compared without waiting: the write has to be complete when selectPreset returns.
    QCOMPARE(current(), (GlobalDnsState{true, {presetServer}, false}));
    // The request made last asks for the right to change global DNS, not the one for a connection.
    QCOMPARE(m_authority.requests().last().right, QByteArray(AuthorizationHolder::globalDnsRight));
    // Marked as a connection's preset is, and said under the header.
    QTRY_COMPARE(line("    " + presetName, true).value_or(MenuLine()).state, MenuLine::State::on);
    bool said = false;
    for (const MenuLine &shown : m_controller->describeMenu())
        said = said || shown.title == GlobalDnsTexts::overrideLine({true, {presetServer}, false});
    QVERIFY(said);
    // "Wired Auto" has DNS from DHCP, none of which is the preset's server: only the global DNS sends lookups there.
    QVERIFY2(lookupReachesPreset(), "the preset's server was not asked");

    const std::optional<MenuLine> automatic = line("    Automatic (DHCP)", true);
    QVERIFY(automatic);
    // Under "All Networks" the automatic choice clears the global DNS altogether instead of
    // storing an empty list of servers.
    m_controller->selectPreset(*automatic->selection);
    QCOMPARE(current(), GlobalDnsState{});
}

void TestGlobalDnsOverSandbox::menuSwitchAsksToTurnItOff()
{
    setElsewhere({otherGlobal});
    settle();
    const std::optional<MenuLine> preset = line("    " + presetName, false);
    QVERIFY(preset);
    m_alerts.answers = {1}; // Cancel
    m_controller->selectPreset(*preset->selection);
    QCOMPARE(m_alerts.shown.size(), 1);
    QCOMPARE(m_alerts.shown.first().message, GlobalDnsTexts::overrideLine({true, {otherGlobal}, false}));
    QCOMPARE(m_alerts.shown.first().buttons.first(), QStringLiteral("Use Per-Connection DNS"));
    // After Cancel both sides are as before: the global DNS is still set and the connection has no
    // servers of its own.
    QCOMPARE(current(), (GlobalDnsState{true, {otherGlobal}, false}));
    QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", switched}), QString());

    // 0 picks the first button, the one that turns the global DNS off.
    m_alerts.answers = {0};
    m_controller->selectPreset(*preset->selection);
    // One more alert than before, so the switch that goes through asks once and reports nothing
    // further.
    QCOMPARE(m_alerts.shown.size(), 2);
    QCOMPARE(current(), GlobalDnsState{});
    QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", switched}), presetServer);
}

void TestGlobalDnsOverSandbox::commandLineSwitchesOnlyWithClearGlobal_data()
{
    QTest::addColumn<QString>("polkit"); // the test user's answer for the global-DNS action; empty: the policy's
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("status");

    // Status 1 is the program's own refusal, as the global DNS would override the switch. Status 3
    // is the refusal by polkit once clearing was asked for.
    QTest::newRow("refused without --clear-global") << QString() << false << 1;
    QTest::newRow("--clear-global, authorized") << "YES" << true << 0;
    QTest::newRow("--clear-global, polkit refuses") << "NO" << true << 3;
}

void TestGlobalDnsOverSandbox::commandLineSwitchesOnlyWithClearGlobal()
{
    QFETCH(QString, polkit);
    QFETCH(bool, clear);
    QFETCH(int, status);
    // With an empty answer no rule is written, and the installed policy decides.
    if (!polkit.isEmpty()) {
        // The file name comes from m_rulesFile, so that cleanup removes the very rule set here.
        const auto set = m_sandbox->setPolkitResult(QFileInfo(m_rulesFile).fileName(), globalDnsAction,
                                                    UnprivilegedUser::name, polkit);
        QVERIFY2(set, set ? "" : qPrintable(set.error()));
    }
    setElsewhere({otherGlobal});
    const QString line = GlobalDnsTexts::overrideLine({true, {otherGlobal}, false});
    const Run shown = nimbrel({"status"});
    QCOMPARE(shown.status, 0);
    QVERIFY2(shown.out.contains(line), qPrintable(shown.out));

    QStringList arguments{"use", presetName, "--connection", switched};
    if (clear)
        arguments.append("--clear-global");
    const Run used = nimbrel(arguments);
    // Not a plain comparison, so that a wrong status is shown together with what the program
    // printed.
    QVERIFY2(used.status == status, qPrintable(QStringLiteral("exit %1: %2").arg(used.status).arg(used.err)));
    if (status == 1)
        QVERIFY2(used.err.contains(line) && used.err.contains("--clear-global"), qPrintable(used.err));
    // Statuses 1 and 3 must leave the global DNS set, and only 0 clears it.
    QCOMPARE(current().set, status != 0);
    // When polkit refuses the clearing, the connection stays untouched too: nothing is half done.
    QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", switched}), status == 0 ? presetServer : QString());
}

void TestGlobalDnsOverSandbox::aGlobalDnsInTheConfigurationFileIsNamedWhereItLives()
{
    QFile conf(m_confFile);
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[global-dns]\n\n[global-dns-domain-*]\nservers=%1\n").arg(otherGlobal).toUtf8());
    conf.close();
    const auto restart = [this] {
        QVERIFY(m_sandbox->run({"stop-nm"}));
        QVERIFY(m_sandbox->run({"start-nm"}));
    };
    // NetworkManager has to start again to take up the new file.
    restart();
    // Runs on an early return from a failed check too, so later cases do not inherit the setting.
    // The file goes before the restart, or NetworkManager would read it again.
    const auto undo = qScopeGuard([&] {
        QFile::remove(m_confFile);
        restart();
    });
    // The last field is still false, as reading alone does not tell where the setting comes from.
    QCOMPARE(current(), (GlobalDnsState{true, {otherGlobal}, false}));

    // NetworkManager refuses the change, as root too; from then on the reader knows where it is set.
    NetworkManagerGlobalDns reader(NetworkManagerGlobalDns::Reads::once);
    // An empty list asks to clear the setting. The reader takes the cause from the refusal, which
    // is why the state read next has its last field true.
    QCOMPARE(reader.write({}, AuthorizationRef{}).error().kind, DNSApplyError::Kind::setByConfiguration);
    QCOMPARE(reader.state(), GlobalDns::State(GlobalDnsState{true, {otherGlobal}, true}));

    // The shared follower has to find NetworkManager again after the restart, hence the longer
    // wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_globalDns->state().value_or(GlobalDnsState{}).set, true, 10000);
    m_alerts.answers = {0};
    // The connection's lines may be missing from the menu until the store has seen the restarted
    // NetworkManager.
    QTRY_VERIFY_WITH_TIMEOUT(line("    " + presetName, false), 10000);
    const std::optional<MenuLine> preset = line("    " + presetName, false);
    m_controller->selectPreset(*preset->selection);
    // Chosen twice on purpose. The first choice brings two alerts, the offer and then the refusal;
    // the second brings one without buttons, as the origin is known by then. That makes the three
    // counted below.
    m_controller->selectPreset(*preset->selection);
    // The first alert offers to turn it off, which NetworkManager refuses: the next one says where it lives.
    QCOMPARE(m_alerts.shown.size(), 3);
    QCOMPARE(m_alerts.shown.at(1).informativeText, GlobalDnsTexts::configurationText());
    QVERIFY(m_alerts.shown.at(2).buttons.isEmpty());
    QVERIFY(m_alerts.shown.at(2).informativeText.contains("[global-dns]"));

    // With polkit saying yes, the failure that follows can only come from the configuration file:
    // the status is 1, not the 3 of a polkit refusal.
    const auto set =
        m_sandbox->setPolkitResult(QFileInfo(m_rulesFile).fileName(), globalDnsAction, UnprivilegedUser::name, "YES");
    QVERIFY2(set, set ? "" : qPrintable(set.error()));
    const Run used = nimbrel({"use", presetName, "--connection", switched, "--clear-global"});
    QCOMPARE(used.status, 1);
    QVERIFY2(used.err.contains("[global-dns]"), qPrintable(used.err));
    // The program leaves the connection alone when it could not clear the global DNS first.
    QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", switched}), QString());
}

QTEST_MAIN(TestGlobalDnsOverSandbox)
#include "tst_GlobalDnsOverSandbox.moc"
