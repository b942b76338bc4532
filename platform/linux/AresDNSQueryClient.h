#pragma once

#include "core/DNSQueryClient.h"
#include "platform/linux/WorkerThread.h"

#include <QObject>
#include <map>

namespace nimbrel {

class AresQueryRunner;

// DNS queries through c-ares, each on a resolver channel of its own that knows only the query's server, makes one
// try and gives up at the query's timeout. Nothing blocks and no thread is held while a server stays silent;
// cancelling a query closes its socket soon after. Any number may run side by side (DNSQueryBatch bounds them).
//
// The queries run in a thread of this client's own, with its own event loop, which reads each answer and takes
// its time the moment it arrives: a thread that asks and is then busy for a while (the settings window drawing
// the figures that came in) adds nothing to the figures. Results reach the thread that made the client from its
// event loop, as DNSQueryClient says.
//
// The system's resolver settings play no part: no search domains, no other servers, no hosts file.
class AresDNSQueryClient final : public QObject, public DNSQueryClient
{
    Q_OBJECT

public:
    explicit AresDNSQueryClient(QObject *parent = nullptr);
    // Stops every query still on its way; their `done` is never called.
    ~AresDNSQueryClient() override;

    Ticket send(const DNSQuery &query, Done done) override;
    void cancel(Ticket ticket) override;

    // How many queries have neither ended nor been cancelled.
    qsizetype pending() const { return qsizetype(m_waiting.size()); }

private:
    void deliver(Ticket ticket, const DNSQueryResult &result);

    std::map<Ticket, Done> m_waiting; // the queries whose end this thread has not yet been told
    Ticket m_nextTicket = 1;
    AresQueryRunner *m_runner; // lives in m_thread, which destroys it
    WorkerThread m_thread;
};

} // namespace nimbrel
