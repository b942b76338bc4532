#pragma once

#include "core/DNSQueryClient.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace nimbrel {

class AresQuery;

// The queries on their way, in the thread of an AresDNSQueryClient: each ends once and is then reported and
// destroyed, from the event loop.
class AresQueryRunner final : public QObject
{
public:
    using Ticket = DNSQueryClient::Ticket;
    // Runs in this thread; hands the result on to the client's.
    using Report = std::function<void(Ticket, const DNSQueryResult &)>;

    explicit AresQueryRunner(Report report);
    ~AresQueryRunner() override;

    void begin(Ticket ticket, const DNSQuery &query);
    // Destroying the query closes its sockets; its pending report goes with it.
    void cancel(Ticket ticket);

private:
    void end(Ticket ticket);

    Report m_report;
    std::map<Ticket, std::unique_ptr<AresQuery>> m_queries;
};

} // namespace nimbrel
