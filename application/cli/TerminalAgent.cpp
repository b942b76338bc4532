#include "application/cli/TerminalAgent.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace nimbrel {

namespace {

constexpr int registrationTimeoutMs = 5000;
constexpr int stopTimeoutMs = 2000;

} // namespace

TerminalAgent::TerminalAgent(QString program) : m_program(std::move(program)) {}

TerminalAgent::~TerminalAgent()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(stopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(stopTimeoutMs);
    }
}

bool TerminalAgent::start()
{
    // The agent closes the pipe's write end once polkit has registered it (or when it ends).
    int notify[2];
    if (::pipe2(notify, O_CLOEXEC) != 0)
        return false;
    const int writeEnd = notify[1];
    m_process.setProgram(m_program);
    // Registered for this process alone, it serves no other program and replaces no desktop agent. (polkitd does
    // not use a --fallback agent registered for a process: it must not be given.)
    m_process.setArguments({QStringLiteral("--process"), QString::number(QCoreApplication::applicationPid()),
                            QStringLiteral("--notify-fd"), QString::number(writeEnd)});
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // Only the agent inherits the write end: it stays close-on-exec everywhere else.
    m_process.setChildProcessModifier([writeEnd] { ::fcntl(writeEnd, F_SETFD, 0); });
    m_process.start();
    const bool started = m_process.waitForStarted();
    ::close(writeEnd);
    if (!started) {
        ::close(notify[0]);
        return false;
    }

    pollfd readable{notify[0], POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&readable, 1, registrationTimeoutMs);
    } while (polled < 0 && errno == EINTR);
    ::close(notify[0]);
    if (polled <= 0)
        return false;
    // The pipe also closes when the agent ends, as it does when it cannot register.
    return !m_process.waitForFinished(100);
}

} // namespace nimbrel
