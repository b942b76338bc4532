#include "application/cli/TerminalAgent.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace nimbrel {

namespace {

constexpr int registrationTimeoutMs = 5000;
constexpr int stopTimeoutMs = 2000;

} // namespace

TerminalAgent::TerminalAgent(QString program) : m_program(std::move(program)) {}

TerminalAgent::~TerminalAgent()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(stopTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(stopTimeoutMs);
        }
    }
    // Once the agent is gone, so that it cannot turn echo off again.
    m_modes.reset();
}

std::expected<void, TerminalAgent::Failure> TerminalAgent::start()
{
    if (QStandardPaths::findExecutable(m_program).isEmpty())
        return std::unexpected(Failure::notInstalled);
    // The agent closes the pipe's write end once polkit has registered it (or when it ends).
    int notify[2];
    if (::pipe2(notify, O_CLOEXEC) != 0)
        return std::unexpected(Failure::notRegistered);
    const int writeEnd = notify[1];
    // Saved before the agent can turn echo off.
    m_modes.emplace();
    m_process.setProgram(m_program);
    // Registered for this process alone, it serves no other program and replaces no desktop agent. (polkitd does
    // not use a --fallback agent registered for a process: it must not be given.)
    m_process.setArguments({QStringLiteral("--process"), QString::number(QCoreApplication::applicationPid()),
                            QStringLiteral("--notify-fd"), QString::number(writeEnd)});
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
    const pid_t parent = ::getpid();
    m_process.setChildProcessModifier([writeEnd, parent] {
        // Only the agent inherits the write end: it stays close-on-exec everywhere else.
        ::fcntl(writeEnd, F_SETFD, 0);
        // It ends with this process, even one killed hard; when this process ended before the death signal was
        // asked for, it does not start at all.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
    });
    m_process.start();
    const bool started = m_process.waitForStarted();
    ::close(writeEnd);
    if (!started) {
        ::close(notify[0]);
        return std::unexpected(m_process.error() == QProcess::FailedToStart ? Failure::notInstalled
                                                                            : Failure::notRegistered);
    }

    pollfd readable{notify[0], POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&readable, 1, registrationTimeoutMs);
    } while (polled < 0 && errno == EINTR);
    ::close(notify[0]);
    // The pipe also closes when the agent ends, as it does when it cannot register.
    if (polled <= 0 || m_process.waitForFinished(100))
        return std::unexpected(Failure::notRegistered);
    return {};
}

} // namespace nimbrel
