#include "application/cli/TerminalModes.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace nimbrel {

namespace {

// The signals that end a command at a password prompt: Ctrl+C, kill, and the terminal closing.
constexpr std::array<int, 3> endingSignals{SIGINT, SIGTERM, SIGHUP};

// What the signal handler restores, while a TerminalModes lives.
int s_fd = -1;
termios s_modes{};
std::array<struct sigaction, endingSignals.size()> s_previous{};
std::array<bool, endingSignals.size()> s_installed{};

// Sets the terminal back, puts the signal's former action back and sends the signal again, so that the process
// ends as it would have. Async-signal-safe: tcsetattr, sigaction and raise are.
void restoreAndResend(int signal)
{
    const int savedErrno = errno;
    ::tcsetattr(s_fd, TCSANOW, &s_modes);
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        if (endingSignals[i] == signal && s_installed[i])
            ::sigaction(signal, &s_previous[i], nullptr);
    }
    // Blocked while this handler runs, it arrives once the handler returns.
    ::raise(signal);
    errno = savedErrno;
}

} // namespace

TerminalModes::TerminalModes(const char *terminal)
{
    m_fd = ::open(terminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    if (::tcgetattr(m_fd, &m_modes) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    s_fd = m_fd;
    s_modes = m_modes;
    struct sigaction action
    {};
    action.sa_handler = restoreAndResend;
    sigemptyset(&action.sa_mask);
    for (int signal : endingSignals)
        sigaddset(&action.sa_mask, signal);
    // Blocked, it cannot stop a process in the background that sets the terminal back.
    sigaddset(&action.sa_mask, SIGTTOU);
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        struct sigaction previous
        {};
        ::sigaction(endingSignals[i], nullptr, &previous);
        // An ignored signal stays ignored: it ends nothing, so nothing needs restoring (nohup ignores SIGHUP).
        if (previous.sa_handler == SIG_IGN)
            continue;
        s_previous[i] = previous;
        s_installed[i] = ::sigaction(endingSignals[i], &action, nullptr) == 0;
    }
}

TerminalModes::~TerminalModes()
{
    if (m_fd < 0)
        return;
    sigset_t stop;
    sigset_t mask;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &stop, &mask);
    ::tcsetattr(m_fd, TCSANOW, &m_modes);
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        if (s_installed[i])
            ::sigaction(endingSignals[i], &s_previous[i], nullptr);
        s_installed[i] = false;
    }
    s_fd = -1;
    ::close(m_fd);
}

bool TerminalModes::saved() const
{
    return m_fd >= 0;
}

} // namespace nimbrel
