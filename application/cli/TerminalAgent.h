#pragma once

#include <QProcess>
#include <QString>

namespace nimbrel {

// polkit's text agent (pkttyagent, from the polkitd package) registered for this process only, so that an
// administrator password is asked on the terminal, as nmcli and systemctl ask. It runs while the object lives.
class TerminalAgent
{
public:
    explicit TerminalAgent(QString program = QStringLiteral("pkttyagent"));
    ~TerminalAgent();
    TerminalAgent(const TerminalAgent &) = delete;
    TerminalAgent &operator=(const TerminalAgent &) = delete;

    // Starts the agent and waits (a few seconds at most) until polkit has it; false when it could not start or
    // register. Its prompts and errors go straight to the terminal.
    bool start();

private:
    QString m_program;
    QProcess m_process;
};

} // namespace nimbrel
