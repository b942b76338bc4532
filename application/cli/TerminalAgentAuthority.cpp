#include "application/cli/TerminalAgentAuthority.h"

#include "application/cli/TerminalAgent.h"

namespace nimbrel {

TerminalAgentAuthority::TerminalAgentAuthority(Authority &inner, bool hasTerminal, QString agentProgram)
    : m_inner(inner), m_hasTerminal(hasTerminal), m_agentProgram(std::move(agentProgram))
{}

std::expected<AuthorizationRef, qint32> TerminalAgentAuthority::create(quint32 flags)
{
    return m_inner.create(flags);
}

qint32 TerminalAgentAuthority::copyRights(AuthorizationRef ref, const QByteArray &right, quint32 flags)
{
    const qint32 status = m_inner.copyRights(ref, right, flags);
    if (status != statusInteractionNotAllowed || !m_hasTerminal || !(flags & flagInteractionAllowed))
        return status;
    // The agent runs for this one request and is stopped when it is answered.
    TerminalAgent agent(m_agentProgram);
    if (!agent.start())
        return status;
    return m_inner.copyRights(ref, right, flags);
}

void TerminalAgentAuthority::free(AuthorizationRef ref, quint32 flags)
{
    m_inner.free(ref, flags);
}

} // namespace nimbrel
