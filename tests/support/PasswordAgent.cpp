/*
 * Runs a password agent on the far side of a pseudo-terminal and types a scripted answer at its
 * prompts. start() opens the terminal and a pipe, launches the agent and blocks until the pipe
 * reports registration or an early end. From then on the notifier calls read() from the event
 * loop. The transcript that read() fills is the shared state: prompts are found in it and requests
 * are counted from it.
 */
#include "tests/support/PasswordAgent.h"

#include "tests/support/Sandbox.h"

#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace nimbrel::test {

namespace {

constexpr int registrationTimeoutMs = 20000;
constexpr char prompt[] = "Password: ";
constexpr char banner[] = "AUTHENTICATING FOR";

} // namespace

std::expected<std::unique_ptr<PasswordAgent>, QString> PasswordAgent::start(const UnprivilegedUser &user, qint64 pid,
                                                                            const QByteArray &answer)
{
    // Owned from the start, so each error return below also runs the destructor, which stops the
    // process and closes the master.
    std::unique_ptr<PasswordAgent> agent(new PasswordAgent);
    agent->m_answer = answer;
    int terminal = -1;
    if (::openpty(&agent->m_master, &terminal, nullptr, nullptr, nullptr) != 0)
        return std::unexpected(QStringLiteral("could not open a pseudo-terminal"));
    const auto closeTerminal = qScopeGuard([terminal] { ::close(terminal); });
    ::fcntl(agent->m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(agent->m_master, F_SETFL, ::fcntl(agent->m_master, F_GETFL) | O_NONBLOCK);

    // The agent closes the pipe's write end once polkitd has registered it (or when it ends).
    int notify[2];
    // Both ends close on exec, so no other program holds the write end open by accident; the child
    // modifier lifts this for the agent alone.
    if (::pipe2(notify, O_CLOEXEC) != 0)
        return std::unexpected(QStringLiteral("could not make a pipe"));
    const int writeEnd = notify[1];
    const auto closeReadEnd = qScopeGuard([notify] { ::close(notify[0]); });

    const QStringList command =
        QStringList{QStringLiteral("exec"), QStringLiteral("--")} +
        user.command(QStringLiteral("pkttyagent"), {QStringLiteral("--process"), QString::number(pid),
                                                    QStringLiteral("--notify-fd"), QString::number(writeEnd)});
    // The terminal becomes the agent's controlling terminal, where it asks.
    agent->m_process.setChildProcessModifier([terminal, writeEnd] {
        ::setsid();
        ::ioctl(terminal, TIOCSCTTY, 0);
        ::dup2(terminal, STDIN_FILENO);
        ::dup2(terminal, STDOUT_FILENO);
        ::dup2(terminal, STDERR_FILENO);
        ::fcntl(writeEnd, F_SETFD, 0);
    });
    agent->m_process.start(Sandbox::scriptPath(), command);
    // The result is kept until our copy of the write end is closed. With that copy open, the pipe
    // would not hang up when the agent closes its own.
    const bool started = agent->m_process.waitForStarted();
    ::close(writeEnd);
    if (!started)
        return std::unexpected(
            QStringLiteral("could not start nm-sandbox exec: %1").arg(agent->m_process.errorString()));

    // Must exist before the first read(), which may disable it.
    agent->m_notifier = std::make_unique<QSocketNotifier>(agent->m_master, QSocketNotifier::Read);
    QObject::connect(agent->m_notifier.get(), &QSocketNotifier::activated, agent->m_notifier.get(),
                     [raw = agent.get()] { raw->read(); });

    // A closed write end wakes poll() with POLLHUP even though no byte was written. Since an agent
    // that dies closes it too, the short wait for its end below tells the two cases apart.
    pollfd readable{notify[0], POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&readable, 1, registrationTimeoutMs);
    } while (polled < 0 && errno == EINTR);
    // No event loop ran during the wait, so the output is fetched here; the error text needs it.
    agent->read();
    if (polled <= 0 || agent->m_process.waitForFinished(100))
        return std::unexpected(QStringLiteral("pkttyagent did not register: %1").arg(agent->transcript()));
    return agent;
}

PasswordAgent::~PasswordAgent()
{
    // The notifier goes before the descriptor it watches is closed.
    m_notifier.reset();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    if (m_master >= 0)
        ::close(m_master);
}

int PasswordAgent::requests() const
{
    return static_cast<int>(m_transcript.count(banner));
}

void PasswordAgent::read()
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        // EAGAIN means drained for now, so the notifier stays on for later output.
        if (got <= 0) {
            // EIO: the agent's side of the terminal is closed; nothing more will come.
            if (got == 0 || errno != EAGAIN)
                m_notifier->setEnabled(false);
            break;
        }
        // Bounded: an agent gone wrong cannot fill the memory.
        if (m_transcript.size() < 1024 * 1024)
            m_transcript.append(buffer, got);
    }
    // Counts over the whole transcript, so a prompt split between two reads is still found and
    // none is answered twice: with 2 prompts seen and 1 answered, one answer is typed. The answer
    // goes out as given, without an added line end.
    while (m_transcript.count(prompt) > m_answered) {
        ++m_answered;
        if (::write(m_master, m_answer.constData(), static_cast<size_t>(m_answer.size())) != m_answer.size())
            qWarning("could not type the answer on the agent's terminal");
    }
}

} // namespace nimbrel::test
