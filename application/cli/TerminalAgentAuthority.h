#pragma once

#include "core/Authority.h"

#include <QString>
#include <optional>

namespace nimbrel {

// The system's authority for the command line: when a right needs a password and no authentication agent serves
// this process, it runs polkit's text agent on the terminal and asks once more. Without a terminal (standard input
// is not one) the answer stays "no agent". The inner authority must outlive it.
class TerminalAgentAuthority : public Authority
{
public:
    // Why the terminal's agent did not ask either, for the message that says so.
    enum class NoAgent { noTerminal, notInstalled, notRegistered };

    TerminalAgentAuthority(Authority &inner, bool hasTerminal, QString agentProgram = QStringLiteral("pkttyagent"));

    std::expected<AuthorizationRef, qint32> create(quint32 flags) override;
    qint32 copyRights(AuthorizationRef ref, const QByteArray &right, quint32 flags) override;
    void free(AuthorizationRef ref, quint32 flags) override;

    // Set when the last request found no agent to ask for the password and the terminal's agent did not ask
    // either; empty otherwise.
    std::optional<NoAgent> noAgent() const;

private:
    Authority &m_inner;
    bool m_hasTerminal;
    QString m_agentProgram;
    std::optional<NoAgent> m_noAgent;
};

} // namespace nimbrel
