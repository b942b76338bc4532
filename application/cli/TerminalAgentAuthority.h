#pragma once

#include "core/Authority.h"

#include <QString>

namespace nimbrel {

// The system's authority for the command line: when a right needs a password and no authentication agent serves
// this process, it runs polkit's text agent on the terminal and asks once more. Without a terminal (standard input
// is not one) the answer stays "no agent". The inner authority must outlive it.
class TerminalAgentAuthority : public Authority
{
public:
    TerminalAgentAuthority(Authority &inner, bool hasTerminal, QString agentProgram = QStringLiteral("pkttyagent"));

    std::expected<AuthorizationRef, qint32> create(quint32 flags) override;
    qint32 copyRights(AuthorizationRef ref, const QByteArray &right, quint32 flags) override;
    void free(AuthorizationRef ref, quint32 flags) override;

private:
    Authority &m_inner;
    bool m_hasTerminal;
    QString m_agentProgram;
};

} // namespace nimbrel
