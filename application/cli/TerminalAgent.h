#pragma once

#include "application/cli/TerminalModes.h"

#include <QProcess>
#include <QString>
#include <expected>
#include <optional>

namespace nimbrel {

// polkit's text agent (pkttyagent, from the polkitd package) registered for this process only, so that an
// administrator password is asked on the terminal, as nmcli and systemctl ask. It runs while the object lives and
// ends with this process, however that ends; the terminal's modes (echo) are set back when it is stopped, and when
// SIGINT, SIGTERM or SIGHUP ends this process at its prompt.
class TerminalAgent
{
public:
    // Why it does not serve: not installed (the program is not found or cannot be run), or it ended or did not
    // register with polkit within a few seconds (its own message is then on the terminal).
    enum class Failure { notInstalled, notRegistered };

    explicit TerminalAgent(QString program = QStringLiteral("pkttyagent"));
    ~TerminalAgent();
    TerminalAgent(const TerminalAgent &) = delete;
    TerminalAgent &operator=(const TerminalAgent &) = delete;

    // Starts the agent and waits (a few seconds at most) until polkit has it. Its prompts and errors go straight
    // to the terminal. Called on the main thread: the agent's death signal follows the thread that started it.
    std::expected<void, Failure> start();

private:
    QString m_program;
    std::optional<TerminalModes> m_modes;
    QProcess m_process;
};

} // namespace nimbrel
