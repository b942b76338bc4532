/*
 * Holds each running query under its ticket until end() reports it or cancel() destroys it.
 */
#include "platform/linux/AresQueryRunner.h"

#include "platform/linux/AresQuery.h"

namespace nimbrel {

AresQueryRunner::AresQueryRunner(Report report) : m_report(std::move(report)) {}

AresQueryRunner::~AresQueryRunner() = default;

void AresQueryRunner::begin(Ticket ticket, const DNSQuery &query)
{
    auto owned = std::make_unique<AresQuery>(query, this, [this, ticket] { end(ticket); });
    AresQuery *started = owned.get();
    m_queries.emplace(ticket, std::move(owned));
    started->begin();
}

void AresQueryRunner::cancel(Ticket ticket)
{
    m_queries.erase(ticket);
}

void AresQueryRunner::end(Ticket ticket)
{
    // An end already queued when its ticket was cancelled finds nothing here.
    const auto found = m_queries.find(ticket);
    if (found == m_queries.end())
        return;
    // Taken out of the map before the report; destroyed when this returns.
    const std::unique_ptr<AresQuery> query = std::move(found->second);
    m_queries.erase(found);
    m_report(ticket, *query->result());
}

} // namespace nimbrel
