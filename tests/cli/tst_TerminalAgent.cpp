#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A stand-in for pkttyagent: turns echo off on its terminal as at a password prompt, tells where it runs, says it
// registered (closing the descriptor after --notify-fd) and waits.
constexpr char standIn[] = R"(#!/bin/sh
# Hangs up with its terminal no earlier than the command: only the death signal ends it.
trap "" HUP
stty -echo
echo $$ > "$AGENT_PID_FILE"
eval "exec $4>&-"
exec sleep 60
)";

bool echoOn(int terminal)
{
    termios modes{};
    return ::tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ECHO);
}

} // namespace

// TerminalAgent in a process of its own (TerminalAgentProbe) with a pseudo-terminal as its controlling terminal,
// and a stand-in for pkttyagent: the agent ends with the command however it ends, and echo comes back.
class TestTerminalAgent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endsWithTheCommand_data();
    void endsWithTheCommand();

private:
    QTemporaryDir m_folder;
    QString m_agent;
};

void TestTerminalAgent::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_agent = m_folder.filePath("pkttyagent");
    QFile script(m_agent);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(standIn);
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The agent, orphaned when the probe dies, comes to this process, which can then see how it ended.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
}

void TestTerminalAgent::endsWithTheCommand_data()
{
    QTest::addColumn<int>("signal");

    QTest::newRow("ended normally") << 0;
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("terminated") << SIGTERM;
    QTest::newRow("terminal closed") << SIGHUP;
    QTest::newRow("killed hard") << SIGKILL;
}

void TestTerminalAgent::endsWithTheCommand()
{
    QFETCH(int, signal);
    int master = -1;
    int terminal = -1;
    QCOMPARE(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    const auto closeTerminal = qScopeGuard([&] {
        ::close(master);
        ::close(terminal);
    });
    QVERIFY(echoOn(terminal));
    const QString pidFile = m_folder.filePath("agent.pid");
    QFile::remove(pidFile);

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("AGENT_PID_FILE", pidFile);
    probe.setProcessEnvironment(environment);
    probe.setChildProcessModifier([terminal] {
        ::setsid();
        ::ioctl(terminal, TIOCSCTTY, 0);
        ::dup2(terminal, STDIN_FILENO);
    });
    QStringList arguments{m_agent};
    if (signal == 0)
        arguments.append("end");
    probe.start(QStringLiteral(NIMBREL_PROBE), arguments);
    QVERIFY(probe.waitForReadyRead(10000));
    QCOMPARE(probe.readLine(), "registered\n");
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const pid_t agent = pid.readAll().trimmed().toInt();
    QVERIFY(agent > 0);
    QVERIFY(!echoOn(terminal));

    ::kill(pid_t(probe.processId()), signal != 0 ? signal : SIGUSR1);
    QVERIFY(probe.waitForFinished(10000));
    if (signal != 0) {
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        QCOMPARE(probe.exitCode(), signal);
    } else {
        QCOMPARE(probe.exitCode(), 0);
    }

    // The agent ends with it: stopped, or orphaned and reaped here.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 100 && ended == 0; ++i) {
        ended = ::waitpid(agent, &status, WNOHANG);
        if (ended == 0)
            QTest::qWait(50);
    }
    if (ended == 0) {
        ::kill(agent, SIGKILL);
        ::waitpid(agent, &status, 0);
        QFAIL("the agent outlived the command");
    }
    if (ended > 0) {
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGTERM);
    } else {
        // Not ours to reap: the probe waited for it.
        QCOMPARE(errno, ECHILD);
    }
    // A process killed hard cannot set anything back.
    if (signal != SIGKILL)
        QVERIFY(echoOn(terminal));
}

QTEST_GUILESS_MAIN(TestTerminalAgent)
#include "tst_TerminalAgent.moc"
