#include "tests/support/ProcessStat.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TemporaryPassword.h"
#include "tests/support/UnprivilegedUser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using nimbrel::test::ProcessStat;
using nimbrel::test::Sandbox;
using nimbrel::test::TemporaryPassword;
using nimbrel::test::UnprivilegedUser;

namespace {

constexpr char action[] = "org.freedesktop.NetworkManager.settings.modify.system";

struct Run
{
    int status = -1;
    QString out;
    QString err;
    // On a terminal: how many times the agent there asked for a password.
    int prompts = 0;
};

bool descendsFrom(qint64 pid, qint64 root)
{
    for (int depth = 0; pid > 1 && depth < 32; ++depth, pid = ProcessStat::of(pid).parent) {
        if (pid == root)
            return true;
    }
    return false;
}

// Whether pkttyagent, run below `root`, has turned its terminal's echo off. It does so only after its prompt, and
// drops what was typed before: a password typed at the prompt alone may be lost.
bool agentStoppedEchoing(qint64 root)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile name(QStringLiteral("/proc/%1/comm").arg(entry));
        if (!number || !name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "pkttyagent" ||
            !descendsFrom(pid, root))
            continue;
        const int terminal =
            ::open(qPrintable(QStringLiteral("/proc/%1/fd/0").arg(pid)), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (terminal < 0)
            return false;
        termios modes{};
        const bool echoing = ::tcgetattr(terminal, &modes) != 0 || (modes.c_lflag & ECHO);
        ::close(terminal);
        return !echoing;
    }
    return false;
}

} // namespace

// `nimbrel` with arguments, the whole binary, against the sandbox: run as an unprivileged user (polkitd
// authorizes root for everything) with a settings folder of its own.
class TestCliOverSandbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void statusJsonParsesBack();
    void useAndAutoWhenAllowed();
    void namesThatMatchNothing();
    void aRefusalOrNoTerminalWritesNothing_data();
    void aRefusalOrNoTerminalWritesNothing();
    void anEndedTerminalPromptWritesNothing();
    void passwordAskedOnceAndKept_data();
    void passwordAskedOnceAndKept();

private:
    void setRule(const QString &result, const QString &administrator = {});
    // Runs nimbrel as the user; on a terminal (through `script`, which gives it a pseudo-terminal, under
    // `nm-sandbox exec`, where polkit's setuid helper finds the sandbox's bus), typing `answer` each time that
    // output shows `prompt` once more.
    Run nimbrel(const QStringList &arguments, const QString &prompt = {}, const QByteArray &answer = "\x04");
    QString wifiDNS() const;

    std::optional<Sandbox> m_sandbox;
    std::optional<UnprivilegedUser> m_user;
    QString m_binary;
    QString m_config;
    QString m_wifi;
    QString m_rulesFile;
};

void TestCliOverSandbox::initTestCase()
{
    std::expected<Sandbox, QString> sandbox = Sandbox::attach();
    QVERIFY2(sandbox, sandbox ? "" : qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    QVERIFY(m_sandbox->run({"reset"}));
    m_rulesFile = m_sandbox->polkitRules() + "/10-nimbrel-cli-test.rules";

    std::expected<UnprivilegedUser, QString> user = UnprivilegedUser::prepare();
    QVERIFY2(user, user ? "" : qPrintable(user.error()));
    m_user = *user;
    const std::expected<QString, QString> binary = m_user->stage(NIMBREL_BINARY);
    QVERIFY2(binary, binary ? "" : qPrintable(binary.error()));
    m_binary = *binary;
    const std::expected<QString, QString> config = m_user->ownedFolder("config");
    QVERIFY2(config, config ? "" : qPrintable(config.error()));
    m_config = *config;

    const std::expected<QString, QString> uuid =
        m_sandbox->nmcli({"-g", "connection.uuid", "connection", "show", "id", "Wi-Fi"});
    QVERIFY2(uuid, uuid ? "" : qPrintable(uuid.error()));
    m_wifi = *uuid;
    QVERIFY(m_sandbox->nmcli({"connection", "modify", m_wifi, "ipv4.dns", ""}));
}

void TestCliOverSandbox::cleanupTestCase()
{
    if (!m_sandbox)
        return;
    QFile::remove(m_rulesFile);
    m_sandbox->run({"reload-polkit"});
    m_sandbox->run({"reset"});
}

void TestCliOverSandbox::setRule(const QString &result, const QString &administrator)
{
    const std::expected<void, QString> set = m_sandbox->setPolkitResult(QFileInfo(m_rulesFile).fileName(), action,
                                                                        UnprivilegedUser::name, result, administrator);
    QVERIFY2(set, set ? "" : qPrintable(set.error()));
}

Run TestCliOverSandbox::nimbrel(const QStringList &arguments, const QString &prompt, const QByteArray &answer)
{
    QStringList command = m_user->command(m_binary, arguments);
    if (!prompt.isEmpty()) {
        // script gives the command a terminal of its own; -e passes its exit status on.
        QStringList quoted;
        for (const QString &word : std::as_const(command))
            quoted.append(u'\'' + QString(word).replace(u'\'', QLatin1String("'\\''")) + u'\'');
        command = QStringList{Sandbox::scriptPath(), "exec", "--", "script", "-qfec", quoted.join(u' '), "/dev/null"};
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_config);
    environment.insert("HOME", m_config);
    process.setProcessEnvironment(environment);
    process.start(command.first(), command.mid(1));
    Run run;
    QString out;
    if (!prompt.isEmpty()) {
        // Typed only once the prompt is up and the agent has turned echo off: it empties the terminal's input then.
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 500)));
            out += QString::fromUtf8(process.readAllStandardOutput());
            for (; out.count(prompt) > run.prompts; ++run.prompts) {
                const QDeadlineTimer echoOff(5000);
                while (!echoOff.hasExpired() && !agentStoppedEchoing(process.processId()))
                    QTest::qSleep(10);
                process.write(answer);
            }
        }
    }
    process.closeWriteChannel();
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, "<did not finish>"};
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = out + QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString TestCliOverSandbox::wifiDNS() const
{
    return m_sandbox->nmcli({"-g", "ipv4.dns", "connection", "show", m_wifi}).value_or("<nmcli failed>");
}

void TestCliOverSandbox::statusJsonParsesBack()
{
    const Run run = nimbrel({"status", "--all", "--json"});
    QCOMPARE(run.err, "");
    QCOMPARE(run.status, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QJsonObject wifi;
    for (const QJsonValue connection : document.object().value("connections").toArray()) {
        if (connection.toObject().value("uuid").toString() == m_wifi)
            wifi = connection.toObject();
    }
    QCOMPARE(wifi.value("name").toString(), "Wi-Fi");
    QCOMPARE(wifi.value("kind").toString(), "wifi");
    QCOMPARE(wifi.value("dns").toString(), "automatic");
    QVERIFY(wifi.value("preset").isNull());

    const Run table = nimbrel({"status"});
    QCOMPARE(table.status, 0);
    QVERIFY2(table.out.startsWith("CONNECTION"), qPrintable(table.out));
}

void TestCliOverSandbox::useAndAutoWhenAllowed()
{
    setRule("YES");
    Run run = nimbrel({"use", "cloudflare", "--connection", "Wi-Fi"});
    QCOMPARE(run.err, "");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, "Wi-Fi: Cloudflare (1.1.1.1, 1.0.0.1)\n");
    QCOMPARE(wifiDNS(), "1.1.1.1,1.0.0.1");

    run = nimbrel({"status", "--all", "--json"});
    QVERIFY2(run.out.contains(R"("match": "exact")"), qPrintable(run.out));

    run = nimbrel({"auto", "--connection", m_wifi});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, "Wi-Fi: automatic DNS\n");
    QCOMPARE(wifiDNS(), "");
}

void TestCliOverSandbox::namesThatMatchNothing()
{
    setRule("YES");
    Run run = nimbrel({"use", "Quad9", "--connection", "Wi-Fi"});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, "nimbrel: no preset is named \"Quad9\"; \"nimbrel presets\" lists them\n");

    // A connection deleted since it was listed: its UUID names nothing any more.
    const QString gone = "0b6e6a4c-5d0a-4d2e-9d51-6a3c2f7c0a11";
    run = nimbrel({"use", "Router", "--connection", gone});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, "nimbrel: no connection is named \"" + gone + "\"; \"nimbrel status --all\" lists them\n");
    QCOMPARE(wifiDNS(), "");
}

void TestCliOverSandbox::aRefusalOrNoTerminalWritesNothing_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("error");

    QTest::newRow("refused") << "NO"
                             << "nimbrel: Wi-Fi: Couldn't change DNS. The system did not allow this account to change "
                                "DNS. You need to be an administrator of this computer to change DNS.\n";
    QTest::newRow("password needed, no terminal")
        << "AUTH_ADMIN"
        << "nimbrel: Wi-Fi: Couldn't change DNS. No authentication agent is running to ask for an administrator "
           "password, and there is no terminal to ask on. Run the command in a terminal, where it asks for the "
           "password itself, or start your desktop's polkit authentication agent.\n";
}

void TestCliOverSandbox::aRefusalOrNoTerminalWritesNothing()
{
    QFETCH(QString, rule);
    QFETCH(QString, error);
    setRule(rule);
    const Run run = nimbrel({"use", "Cloudflare", "--connection", "Wi-Fi"});
    QCOMPARE(run.err, error);
    QCOMPARE(run.status, 3);
    QCOMPARE(wifiDNS(), "");
}

// On a terminal, polkit's text agent asks for the password. An end of input there ends the agent without the
// password being confirmed, which polkitd answers as refused: the right could still be had, so it reads as not
// given.
void TestCliOverSandbox::anEndedTerminalPromptWritesNothing()
{
    setRule("AUTH_ADMIN");
    const Run run = nimbrel({"use", "Cloudflare", "--connection", "Wi-Fi"}, "Password: ");
    QVERIFY2(run.out.contains(QStringLiteral("AUTHENTICATING FOR %1").arg(action)), qPrintable(run.out));
    QVERIFY2(run.out.contains("nimbrel: Wi-Fi: Couldn't change DNS. The administrator password was not given, or it "
                              "was not accepted. DNS was not changed."),
             qPrintable(run.out));
    QCOMPARE(run.status, 3);
    QCOMPARE(wifiDNS(), "");
}

void TestCliOverSandbox::passwordAskedOnceAndKept_data()
{
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");

    QTest::newRow("right password") << true << QByteArray() << 0 << "Wired Auto: Cloudflare (1.1.1.1, 1.0.0.1)";
    QTest::newRow("wrong password") << false << QByteArray("not-the-password\n") << 3
                                    << "nimbrel: Wired Auto: Couldn't change DNS. The administrator password was not "
                                       "given, or it was not accepted. DNS was not changed.";
    QTest::newRow("prompt ended") << false << QByteArray("\x04") << 3
                                  << "nimbrel: Wired Auto: Couldn't change DNS. The administrator password was not "
                                     "given, or it was not accepted. DNS was not changed.";
}

// As on a desktop where the user is not an administrator: changing system profiles asks for an administrator's
// password and keeps the answer for the process (auth_admin_keep), while NetworkManager checks every write and
// reapply itself. One password on the terminal covers both Nimbrel's check and NetworkManager's; a wrong one
// changes nothing and says so.
void TestCliOverSandbox::passwordAskedOnceAndKept()
{
    QFETCH(bool, rightPassword);
    QFETCH(QByteArray, typed);
    QFETCH(int, status);
    QFETCH(QString, said);

    const std::expected<TemporaryPassword, QString> password = TemporaryPassword::set(UnprivilegedUser::name);
    QVERIFY2(password, password ? "" : qPrintable(password.error()));
    if (rightPassword)
        typed = password->password().toUtf8() + '\n';
    setRule("AUTH_ADMIN_KEEP", UnprivilegedUser::name);
    const auto automatic = qScopeGuard([this] {
        m_sandbox->nmcli({"connection", "modify", "Wired Auto", "ipv4.dns", "", "ipv6.dns", ""});
        m_sandbox->nmcli({"device", "reapply", "veth1"});
    });

    const Run run = nimbrel({"use", "Cloudflare", "--connection", "Wired Auto"}, "Password: ", typed);
    QVERIFY2(run.out.contains(said), qPrintable(run.out + run.err));
    QCOMPARE(run.status, status);
    // polkit asked once, for Nimbrel's own check; NetworkManager's checks of the write took the kept answer.
    QCOMPARE(int(run.out.count(QStringLiteral("AUTHENTICATING FOR %1").arg(action))), 1);
    QCOMPARE(run.prompts, 1);
    const QString servers = m_sandbox->nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}).value_or("?");
    const QString inUse = m_sandbox->nmcli({"-g", "IP4.DNS", "device", "show", "veth1"}).value_or("?");
    if (rightPassword) {
        QCOMPARE(servers, "1.1.1.1,1.0.0.1");
        // Reapplied: the running device has the servers too.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_sandbox->nmcli({"-g", "IP4.DNS", "device", "show", "veth1"}).value_or("").contains("1.1.1.1"), 10000);
    } else {
        QCOMPARE(servers, "");
        QVERIFY2(!inUse.contains("1.1.1.1"), qPrintable(inUse));
    }
}

QTEST_GUILESS_MAIN(TestCliOverSandbox)
#include "tst_CliOverSandbox.moc"
