#pragma once

#include "core/DNSQueryClient.h"

#include <QObject>
#include <map>
#include <memory>

namespace nimbrel {

class AresQuery;

// DNS queries through c-ares, driven by this thread's Qt event loop: each query gets a resolver channel of its own
// that knows only the query's server, makes one try and gives up at the query's timeout. Nothing blocks and no
// thread is held while a server stays silent; cancelling a query closes its socket at once. Any number may run
// side by side (DNSQueryBatch bounds them).
//
// The system's resolver settings play no part: no search domains, no other servers, no hosts file.
class AresDNSQueryClient final : public QObject, public DNSQueryClient
{
    Q_OBJECT

public:
    explicit AresDNSQueryClient(QObject *parent = nullptr);
    ~AresDNSQueryClient() override;

    Ticket send(const DNSQuery &query, Done done) override;
    void cancel(Ticket ticket) override;

    // How many queries have neither ended nor been cancelled.
    qsizetype pending() const { return qsizetype(m_queries.size()); }

private:
    void end(Ticket ticket);

    std::map<Ticket, std::unique_ptr<AresQuery>> m_queries;
    Ticket m_nextTicket = 1;
};

} // namespace nimbrel
