#pragma once

#include "core/DNSQueryClient.h"

#include <QList>
#include <QTimer>
#include <map>

namespace nimbrel::test {

// A DNS query client whose queries end when the test says so, or at once with a scripted result per server.
// It records what was sent and cancelled, and ends queries from the event loop as a real client does.
class ScriptedDNSQueryClient final : public DNSQueryClient
{
public:
    QList<DNSQuery> sent;
    QList<Ticket> cancelled;
    // Results by server: a query to a server listed here ends with its result at the next turn of the event loop;
    // others wait for finish().
    std::map<QString, DNSQueryResult> automatic;

    Ticket send(const DNSQuery &query, Done done) override
    {
        const Ticket ticket = m_next++;
        sent.append(query);
        m_pending.emplace(ticket, std::move(done));
        if (const auto found = automatic.find(query.server); found != automatic.end())
            QTimer::singleShot(0, [this, ticket, result = found->second] { finish(ticket, result); });
        return ticket;
    }

    void cancel(Ticket ticket) override
    {
        if (m_pending.erase(ticket) > 0)
            cancelled.append(ticket);
    }

    // Ends a query that is still open; the ticket of the n-th query sent is n + 1.
    void finish(Ticket ticket, const DNSQueryResult &result)
    {
        const auto found = m_pending.find(ticket);
        if (found == m_pending.end())
            return;
        const Done done = std::move(found->second);
        m_pending.erase(found);
        done(result);
    }

    qsizetype open() const { return qsizetype(m_pending.size()); }

private:
    std::map<Ticket, Done> m_pending;
    Ticket m_next = 1;
};

} // namespace nimbrel::test
