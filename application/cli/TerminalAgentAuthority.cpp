/*
 * Forwards each call to the inner authority, but when an interactive rights request finds no
 * agent, starts one on the terminal, repeats the request once and records why if that fails too.
 */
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
    // Cleared first, so that a reason left by an earlier request is not taken for this one's.
    m_noAgent.reset();
    const qint32 status = m_inner.copyRights(ref, right, flags);
    // Without flagInteractionAllowed this status is the final answer: no agent starts and
    // noAgent() stays empty.
    if (status != statusInteractionNotAllowed || !(flags & flagInteractionAllowed))
        return status;
    if (!m_hasTerminal) {
        m_noAgent = NoAgent::noTerminal;
        return status;
    }
    // The agent runs for this one request and is stopped when it is answered.
    TerminalAgent agent(m_agentProgram);
    if (const auto started = agent.start(); !started) {
        m_noAgent =
            started.error() == TerminalAgent::Failure::notInstalled ? NoAgent::notInstalled : NoAgent::notRegistered;
        // Still the first request's status; only noAgent() tells that the agent failed to start.
        return status;
    }
    const qint32 answer = m_inner.copyRights(ref, right, flags);
    // polkit still found no agent: the one on the terminal did not serve.
    if (answer == statusInteractionNotAllowed)
        m_noAgent = NoAgent::notRegistered;
    return answer;
}

void TerminalAgentAuthority::free(AuthorizationRef ref, quint32 flags)
{
    m_inner.free(ref, flags);
}

std::optional<TerminalAgentAuthority::NoAgent> TerminalAgentAuthority::noAgent() const
{
    return m_noAgent;
}

} // namespace nimbrel
