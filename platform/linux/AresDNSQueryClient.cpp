#include "platform/linux/AresDNSQueryClient.h"

#include "platform/linux/AresQuery.h"

namespace nimbrel {

// The queries on their way, in the client's thread: each ends once and is then reported and destroyed, from the
// event loop.
class AresQueryRunner final : public QObject
{
public:
    using Ticket = DNSQueryClient::Ticket;
    // Runs in this thread; hands the result on to the client's.
    using Report = std::function<void(Ticket, const DNSQueryResult &)>;

    explicit AresQueryRunner(Report report) : m_report(std::move(report)) {}

    void begin(Ticket ticket, const DNSQuery &query)
    {
        auto owned = std::make_unique<AresQuery>(query, this, [this, ticket] { end(ticket); });
        AresQuery *started = owned.get();
        m_queries.emplace(ticket, std::move(owned));
        started->begin();
    }

    // Destroying the query closes its sockets; its pending report goes with it.
    void cancel(Ticket ticket) { m_queries.erase(ticket); }

private:
    void end(Ticket ticket)
    {
        const auto found = m_queries.find(ticket);
        if (found == m_queries.end())
            return;
        const std::unique_ptr<AresQuery> query = std::move(found->second);
        m_queries.erase(found);
        m_report(ticket, *query->result());
    }

    Report m_report;
    std::map<Ticket, std::unique_ptr<AresQuery>> m_queries;
};

AresDNSQueryClient::AresDNSQueryClient(QObject *parent)
    : QObject(parent), m_runner(new AresQueryRunner([this](Ticket ticket, const DNSQueryResult &result) {
          // The client outlives the thread this runs in: it waits for its end.
          QMetaObject::invokeMethod(
              this, [this, ticket, result] { deliver(ticket, result); }, Qt::QueuedConnection);
      })),
      m_thread(QStringLiteral("nimbrel-dns"), std::unique_ptr<QObject>(m_runner))
{}

AresDNSQueryClient::~AresDNSQueryClient() = default;

DNSQueryClient::Ticket AresDNSQueryClient::send(const DNSQuery &query, Done done)
{
    const Ticket ticket = m_nextTicket++;
    m_waiting.emplace(ticket, std::move(done));
    m_thread.post([runner = m_runner, ticket, query] { runner->begin(ticket, query); });
    return ticket;
}

void AresDNSQueryClient::cancel(Ticket ticket)
{
    // Its result, should it be on its way here already, finds no one waiting.
    if (m_waiting.erase(ticket) != 0)
        m_thread.post([runner = m_runner, ticket] { runner->cancel(ticket); });
}

void AresDNSQueryClient::deliver(Ticket ticket, const DNSQueryResult &result)
{
    const auto found = m_waiting.find(ticket);
    if (found == m_waiting.end())
        return;
    const Done done = std::move(found->second);
    m_waiting.erase(found);
    if (done)
        done(result);
}

} // namespace nimbrel

// This class's meta-object code, here rather than with the module's other classes: a program that uses this
// class links none of the others (the command line, no Qt D-Bus).
#include "moc_AresDNSQueryClient.cpp"
