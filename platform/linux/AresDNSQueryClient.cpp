#include "platform/linux/AresDNSQueryClient.h"

#include "platform/linux/AresQueryRunner.h"

namespace nimbrel {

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
