// A command's part that runs polkit's text agent, alone in a process of its own, so that a test can end that process
// at the password prompt:
//     TerminalAgentProbe PROGRAM [end]
// starts PROGRAM as the terminal agent, prints "registered" or "failed" on standard output, then waits to be killed;
// with "end" it stops the agent and exits 0 instead.
#include "application/cli/TerminalAgent.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    {
        nimbrel::TerminalAgent agent(arguments.at(1));
        const bool registered = agent.start().has_value();
        std::puts(registered ? "registered" : "failed");
        std::fflush(stdout);
        if (!registered)
            return 1;
        if (arguments.size() < 3)
            for (;;)
                ::pause();
    }
    std::puts("ended");
    return 0;
}
