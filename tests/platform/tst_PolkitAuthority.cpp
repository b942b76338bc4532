/*
 * Runs a probe program against a sandboxed polkitd and NetworkManager and checks that polkit's
 * answer decides whether DNS servers reach a Wi-Fi profile. initTestCase attaches to the sandbox,
 * prepares the unprivileged user and looks up the profile; a test then sets a polkit rule, starts
 * the probe and reads the profile back with nmcli. Where polkit has to ask for a password, a
 * TestAgent on the system bus replies in place of a dialog while runProbe spins the event loop.
 * The tests share one rules file, one profile and one polkitd, so the profile's DNS list has to be
 * empty again before the next test.
 */
#include "tests/support/ProcessStat.h"
#include "tests/support/Sandbox.h"
#include "tests/support/UnprivilegedUser.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

using nimbrel::test::ProcessStat;
using nimbrel::test::Sandbox;
using nimbrel::test::UnprivilegedUser;

namespace {

// polkitd authorizes root for everything, so the client under test runs as an unprivileged user.
constexpr const char *testUser = UnprivilegedUser::name;
constexpr char agentPath[] = "/org/nimbrel/TestAuthenticationAgent";
constexpr char action[] = "org.freedesktop.NetworkManager.settings.modify.system";

// An authentication agent that answers every request one way: dismissed, as a person closing the password
// dialog does, or finished without the password being confirmed, as after a wrong password.
class TestAgent : public QDBusVirtualObject
{
public:
    // cancel is sent as a D-Bus error reply, deny as an ordinary empty reply, so polkitd sees two
    // different endings of the same request.
    enum class Answer { cancel, deny };

    explicit TestAgent(Answer answer) : m_answer(answer) {}

    // Action ids in the order polkitd asked for them, one entry per BeginAuthentication. It lives
    // as long as the agent, so it adds up over several probe runs.
    QStringList begunFor;

    QString introspect(const QString &path) const override
    {
        Q_UNUSED(path);
        return QStringLiteral(R"xml(<interface name="org.freedesktop.PolicyKit1.AuthenticationAgent">
  <method name="BeginAuthentication">
    <arg name="action_id" type="s" direction="in"/><arg name="message" type="s" direction="in"/>
    <arg name="icon_name" type="s" direction="in"/><arg name="details" type="a{ss}" direction="in"/>
    <arg name="cookie" type="s" direction="in"/><arg name="identities" type="a(sa{sv})" direction="in"/>
  </method>
  <method name="CancelAuthentication"><arg name="cookie" type="s" direction="in"/></method>
</interface>)xml");
    }

    // Returning true tells QtDBus that a reply was sent here; returning false makes it answer the
    // caller with an error, so a foreign interface or an unknown method does not leave the caller
    // waiting.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.PolicyKit1.AuthenticationAgent"))
            return false;
        if (message.member() == QLatin1String("BeginAuthentication")) {
            // The action id is the first argument. value(0) gives an empty string when there is
            // none, which a later comparison with the expected ids would show.
            begunFor.append(message.arguments().value(0).toString());
            if (m_answer == Answer::cancel) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.PolicyKit1.Error.Cancelled"),
                                                         QStringLiteral("The test agent dismisses every request.")));
            } else {
                // Done, and polkitd was never told that the user authenticated.
                connection.send(message.createReply());
            }
            return true;
        }
        if (message.member() == QLatin1String("CancelAuthentication")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    Answer m_answer;
};

// Builds a call to polkit's authority with the subject, a process, as its first argument.
// Registering and unregistering an agent both begin with that subject, so the caller only appends
// what follows it.
QDBusMessage authorityCall(const QString &method, qint64 pid)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
                                       "org.freedesktop.PolicyKit1.Authority", method);
    QDBusArgument subject;
    subject.beginStructure();
    // A process subject is its kind followed by a map of details. The pid is narrowed to 32 bits
    // because polkit expects an unsigned 32-bit value there, and the start time tells this process
    // from a later one that got the same pid.
    subject << QStringLiteral("unix-process")
            << QVariantMap{{"pid", QVariant::fromValue(quint32(pid))},
                           {"start-time", QVariant::fromValue(ProcessStat::of(pid).startTime)}};
    subject.endStructure();
    call << QVariant::fromValue(subject);
    return call;
}

} // namespace

// Lets the enum be a column type for addColumn and QFETCH. The macro specializes a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TestAgent::Answer)

// polkit's answers through the gateway, against the sandbox's polkitd with rules of this test's own. The
// client is tests/platform/NetworkProbe.cpp, run as an unprivileged user.
class TestPolkitAuthority : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs the slots in the order they are declared, so the test that kills polkitd comes
    // last.
    void initTestCase();
    void cleanupTestCase();
    void polkitsAnswerDecidesWhatIsWritten_data();
    void polkitsAnswerDecidesWhatIsWritten();
    void anAgentsRefusalWritesNothing_data();
    void anAgentsRefusalWritesNothing();
    void unreachablePolkitIsAnInternalError();
    void reloadStartsAPolkitdThatDied();

private:
    void setRule(const QString &result);
    QString runProbe(const QStringList &arguments, TestAgent *agent = nullptr);
    QString wifiDNS();

    // Both are empty until initTestCase fills them. cleanupTestCase relies on that to tell whether
    // there is a sandbox to tidy up.
    std::optional<Sandbox> m_sandbox;
    std::optional<UnprivilegedUser> m_user;
    QString m_probe;
    // The UUID of the profile named "Wi-Fi", which keeps naming the same profile whatever its
    // display name is.
    QString m_wifi;
    QString m_rulesFile;
};

void TestPolkitAuthority::initTestCase()
{
    std::expected<Sandbox, QString> sandbox = Sandbox::attach();
    if (!sandbox)
        QFAIL(qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    // Checked before the path is put together: with an empty folder the rules file would end up
    // directly under the root directory.
    QVERIFY2(!m_sandbox->polkitRules().isEmpty(), "the sandbox names no polkit rules folder");
    m_rulesFile = m_sandbox->polkitRules() + "/10-nimbrel-polkit-test.rules";

    std::expected<UnprivilegedUser, QString> user = UnprivilegedUser::prepare();
    QVERIFY2(user, user ? "" : qPrintable(user.error()));
    m_user = *user;
    // The path that stage returns is the one the test user runs; the test that needs no other user
    // starts NIMBREL_PROBE_PATH itself.
    const std::expected<QString, QString> probe = m_user->stage(NIMBREL_PROBE_PATH);
    QVERIFY2(probe, probe ? "" : qPrintable(probe.error()));
    m_probe = *probe;

    const std::expected<QString, QString> uuid =
        m_sandbox->nmcli({"-g", "connection.uuid", "connection", "show", "id", "Wi-Fi"});
    QVERIFY2(uuid, uuid ? "" : qPrintable(uuid.error()));
    m_wifi = *uuid;
    // Starts from an empty DNS list, so that an empty list after a refusal means nothing was
    // written.
    QVERIFY(m_sandbox->nmcli({"connection", "modify", m_wifi, "ipv4.dns", ""}));
}

void TestPolkitAuthority::cleanupTestCase()
{
    // QTest calls this even when initTestCase failed, and then there may be no sandbox to use.
    if (!m_sandbox)
        return;
    // The file goes first and the reload follows, so that polkitd reads the folder without this
    // test's rule.
    QFile::remove(m_rulesFile);
    m_sandbox->run({"reload-polkit"});
    m_sandbox->nmcli({"connection", "modify", m_wifi, "ipv4.dns", ""});
}

void TestPolkitAuthority::setRule(const QString &result)
{
    // Passes only the file name, taken from the same path that cleanupTestCase removes, so each
    // call replaces the rule before it and one removal is enough.
    const std::expected<void, QString> set =
        m_sandbox->setPolkitResult(QFileInfo(m_rulesFile).fileName(), action, testUser, result);
    QVERIFY2(set, set ? "" : qPrintable(set.error()));
}

// Runs the probe as the test user and returns its answer. With an agent, registers it for the probe's process
// first; the event loop runs while the probe works, so that the agent can answer polkitd.
QString TestPolkitAuthority::runProbe(const QStringList &arguments, TestAgent *agent)
{
    QProcess probe;
    // The list holds the program first and its arguments after it, hence first() and mid(1).
    const QStringList command = m_user->command(m_probe, arguments);
    probe.start(command.first(), command.mid(1));
    if (!probe.waitForStarted() || !probe.waitForReadyRead(10000))
        return "<probe did not start: " + probe.errorString() + " " + probe.readAllStandardError() + ">";
    // The probe's first line gives its pid, for example "pid 4242", where mid(4) leaves "4242".
    // The pid is read from there because the process started here is whatever command() put first,
    // which need not be the probe itself.
    const QString pidLine = QString::fromUtf8(probe.readLine()).trimmed();
    if (!pidLine.startsWith("pid "))
        return "<probe said " + pidLine + ">";
    const qint64 pid = pidLine.mid(4).toLongLong();

    QDBusConnection bus = QDBusConnection::systemBus();
    if (agent) {
        // The agent is exported before it is registered, so that polkitd finds it at its path as
        // soon as it may call. Both go over the same connection, because polkitd calls the agent
        // back at the bus name that registered it.
        if (!bus.registerVirtualObject(agentPath, agent))
            return "<could not export the agent>";
        QDBusMessage registration = authorityCall("RegisterAuthenticationAgent", pid);
        // The locale and the object path follow the subject. The path is wrapped in QString
        // because polkit takes it as a plain string, not as a D-Bus object path.
        registration << QStringLiteral("en_US.UTF-8") << QString(agentPath);
        const QDBusMessage reply = bus.call(registration);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return "<agent registration failed: " + reply.errorMessage() + ">";
    }

    // The spy exists before "go" is sent, so the end of the probe cannot be missed. Its wait()
    // runs the event loop; QProcess::waitForFinished would block this thread, and the agent could
    // not reply to polkitd.
    QSignalSpy finished(&probe, &QProcess::finished);
    probe.write("go\n");
    probe.closeWriteChannel();
    const bool done = finished.wait(60000);
    // Done before the timeout check, so that a probe that hangs leaves no agent behind either. The
    // agent belongs to the caller, and the next run exports it at the same path, which has to be
    // free by then.
    if (agent) {
        QDBusMessage unregistration = authorityCall("UnregisterAuthenticationAgent", pid);
        unregistration << QString(agentPath);
        bus.call(unregistration);
        bus.unregisterObject(agentPath);
    }
    if (!done) {
        probe.kill();
        return "<probe did not finish>";
    }
    const QString error = QString::fromUtf8(probe.readAllStandardError()).trimmed();
    // Error output is added in angle brackets, so a probe that answers "ok" but also prints a
    // warning gives "ok <warning>" and fails the comparison.
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed() + (error.isEmpty() ? "" : " <" + error + ">");
}

QString TestPolkitAuthority::wifiDNS()
{
    // The fallback text keeps a failed nmcli call from looking like an empty DNS list, which is
    // what the refusal tests expect.
    return m_sandbox->nmcli({"-g", "ipv4.dns", "connection", "show", m_wifi}).value_or("<nmcli failed>");
}

void TestPolkitAuthority::polkitsAnswerDecidesWhatIsWritten_data()
{
    QTest::addColumn<QString>("rule");
    // The probe's answer when it only asks for authorization; the next column is its answer when
    // it tries to write. The two use different words for the same refusal.
    QTest::addColumn<QString>("authorize");
    QTest::addColumn<QString>("apply");
    QTest::addColumn<QString>("stored");

    QTest::newRow("allowed") << "YES"
                             << "authorized"
                             << "ok"
                             << "1.1.1.1,1.0.0.1";
    QTest::newRow("denied") << "NO"
                            << "failed -60005"
                            << "notAuthorized"
                            << "";
    // AUTH_ADMIN without an agent: polkitd has nobody to ask for the password, and the probe
    // reports that apart from a plain denial.
    QTest::newRow("administrator password, but no agent to ask") << "AUTH_ADMIN"
                                                                 << "noAgent"
                                                                 << "noAuthenticationAgent"
                                                                 << "";
}

void TestPolkitAuthority::polkitsAnswerDecidesWhatIsWritten()
{
    QFETCH(QString, rule);
    QFETCH(QString, authorize);
    QFETCH(QString, apply);
    QFETCH(QString, stored);

    setRule(rule);
    QCOMPARE(runProbe({"authorize"}), authorize);
    QCOMPARE(runProbe({"apply", m_wifi, "1.1.1.1", "1.0.0.1"}), apply);
    QCOMPARE(wifiDNS(), stored);
    // The "allowed" row leaves two servers in the profile; without this, the "denied" row would
    // read them back and fail.
    QVERIFY(m_sandbox->nmcli({"connection", "modify", m_wifi, "ipv4.dns", ""}));
}

void TestPolkitAuthority::anAgentsRefusalWritesNothing_data()
{
    QTest::addColumn<TestAgent::Answer>("answer");
    QTest::addColumn<QString>("authorize");
    QTest::addColumn<QString>("apply");

    QTest::newRow("prompt dismissed") << TestAgent::Answer::cancel << "cancelled"
                                      << "cancelled";
    QTest::newRow("password not confirmed, the prompt closed without telling polkit")
        << TestAgent::Answer::deny << "notGiven"
        << "authorizationNotGiven";
}

// With an agent registered, polkitd asks it; whatever it answers, nothing is written.
void TestPolkitAuthority::anAgentsRefusalWritesNothing()
{
    QFETCH(TestAgent::Answer, answer);
    QFETCH(QString, authorize);
    QFETCH(QString, apply);

    // This result makes polkitd ask an agent; YES or NO would be settled without one and leave
    // begunFor empty.
    setRule("AUTH_ADMIN");
    TestAgent agent(answer);
    QCOMPARE(runProbe({"authorize"}, &agent), authorize);
    QCOMPARE(runProbe({"apply", m_wifi, "1.1.1.1"}, &agent), apply);
    // One entry for the authorize run and one for the apply run. This shows that both refusals
    // came from the agent and that the first answer was not reused for the second.
    QCOMPARE(agent.begunFor, (QStringList{action, action}));
    QCOMPARE(wifiDNS(), "");
}

void TestPolkitAuthority::unreachablePolkitIsAnInternalError()
{
    // With a rule that allows the action, a failure below comes from the bus that cannot be
    // reached and not from a denial.
    setRule("YES");
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The address is changed in the probe's environment alone; this process stays on the sandbox's
    // bus.
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/nimbrel-test-bus");
    probe.setProcessEnvironment(environment);
    probe.start(NIMBREL_PROBE_PATH, {"authorize"});
    QVERIFY(probe.waitForStarted());
    probe.write("go\n");
    probe.closeWriteChannel();
    // Blocking is fine here, as there is no agent in this process that would have to answer.
    QVERIFY(probe.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(lines.value(1), "failed -60008");
}

void TestPolkitAuthority::reloadStartsAPolkitdThatDied()
{
    // The sandbox records each daemon as "pid starttime".
    QFile record(m_sandbox->directory() + "/pids/polkitd");
    QVERIFY2(record.open(QIODevice::ReadOnly), qPrintable(record.errorString()));
    const QList<QByteArray> fields = record.readAll().simplified().split(' ');
    const qint64 pid = fields.value(0).toLongLong();
    // The start time has to match as well, so that a stale record whose pid now belongs to another
    // process does not get that process killed. A record that cannot be parsed gives pid 0, which
    // kill() would take as this test's own process group.
    QVERIFY2(pid > 0 && ProcessStat::of(pid).startTime == fields.value(1).toULongLong(),
             "the recorded polkitd does not run");

    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // Gone, or a zombie that nobody reaped yet: either way it answers no more.
    QTRY_VERIFY_WITH_TIMEOUT(
        ProcessStat::of(pid).startTime != fields.value(1).toULongLong() || ProcessStat::of(pid).state == 'Z', 10'000);

    // Polkitd is dead at this point, so the "authorized" below has to come from a daemon that the
    // reload started.
    const std::expected<void, QString> reloaded = m_sandbox->run({"reload-polkit"});
    QVERIFY2(reloaded, reloaded ? "" : qPrintable(reloaded.error()));
    setRule("YES");
    QCOMPARE(runProbe({"authorize"}), "authorized");
}

// No GUI is needed, but the core application this creates is: the D-Bus calls and the spy's wait()
// depend on its event loop.
QTEST_GUILESS_MAIN(TestPolkitAuthority)
#include "tst_PolkitAuthority.moc"
