#pragma once

#include "tests/support/UnprivilegedUser.h"

#include <QByteArray>
#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <expected>
#include <memory>

namespace nimbrel::test {

// polkit's own text agent (pkttyagent) registered for one process, on a pseudo-terminal where this object plays
// the person: at each password prompt it types the answer it was given, and it counts polkit's requests. The agent
// runs as the test account under `nm-sandbox exec`, so that polkit's setuid helper, which ignores
// DBUS_SYSTEM_BUS_ADDRESS, reports to the sandbox's polkitd. It answers while the caller's event loop runs, and
// ends with the object.
class PasswordAgent
{
public:
    // Starts the agent for the process and returns once polkitd has it (or with the reason it has not).
    static std::expected<std::unique_ptr<PasswordAgent>, QString> start(const UnprivilegedUser &user, qint64 pid,
                                                                        const QByteArray &answer);
    ~PasswordAgent();
    PasswordAgent(const PasswordAgent &) = delete;
    PasswordAgent &operator=(const PasswordAgent &) = delete;

    // How many authentications polkitd began with the agent, by the banner the agent shows for each.
    int requests() const;
    // How many times the agent asked for a password.
    int prompts() const { return m_answered; }
    // What the agent wrote on its terminal.
    QString transcript() const { return QString::fromUtf8(m_transcript); }

private:
    PasswordAgent() = default;
    void read();

    int m_master = -1;
    QProcess m_process;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_answer;
    QByteArray m_transcript;
    int m_answered = 0;
};

} // namespace nimbrel::test
