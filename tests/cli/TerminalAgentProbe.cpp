// A command's part that runs polkit's text agent, alone in a process of its own, so that a test can end that process
// at the password prompt:
//     TerminalAgentProbe PROGRAM [end]
// starts PROGRAM as the terminal agent, prints "registered" or "failed" on standard output, then waits to be killed;
// with "end", it waits for SIGUSR1, then stops the agent and exits 0.
#include "application/cli/TerminalAgent.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    sigset_t end;
    sigemptyset(&end);
    sigaddset(&end, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &end, nullptr);
    {
        nimbrel::TerminalAgent agent(arguments.at(1));
        const bool registered = agent.start().has_value();
        std::puts(registered ? "registered" : "failed");
        std::fflush(stdout);
        if (!registered)
            return 1;
        if (arguments.size() < 3) {
            for (;;)
                ::pause();
        }
        int signal = 0;
        ::sigwait(&end, &signal);
    }
    std::puts("ended");
    return 0;
}
