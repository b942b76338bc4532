#include "platform/linux/SslDNSOverTLSClient.h"

namespace nimbrel {

// The connections that are open, in the client's thread: each is destroyed after its last report, from the event
// loop, outside its own code.
class DotConnectionRunner final : public QObject
{
public:
    using Ticket = DNSOverTLSClient::Ticket;
    // Runs in this thread; hands the report on to the client's.
    using Report = std::function<void(Ticket, const DotConnection::Report &)>;

    DotConnectionRunner(QSslConfiguration configuration, Report report)
        : m_configuration(std::move(configuration)), m_report(std::move(report))
    {}

    void begin(Ticket ticket, const DNSOverTLSExchange &exchange)
    {
        auto connection = std::make_unique<DotConnection>(
            exchange, m_configuration, [this, ticket](const DotConnection::Report &report) {
                m_report(ticket, report);
                if (report.last)
                    QMetaObject::invokeMethod(
                        this, [this, ticket] { cancel(ticket); }, Qt::QueuedConnection);
            });
        DotConnection *started = connection.get();
        m_connections.emplace(ticket, std::move(connection));
        started->begin();
    }

    void cancel(Ticket ticket) { m_connections.erase(ticket); }

private:
    QSslConfiguration m_configuration;
    Report m_report;
    std::map<Ticket, std::unique_ptr<DotConnection>> m_connections;
};

namespace {

QSslConfiguration checking(QSslConfiguration configuration)
{
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    return configuration;
}

} // namespace

SslDNSOverTLSClient::SslDNSOverTLSClient(QSslConfiguration configuration, QObject *parent)
    : QObject(parent),
      m_runner(new DotConnectionRunner(checking(std::move(configuration)),
                                       [this](Ticket ticket, const DotConnection::Report &report) {
                                           // The client outlives the thread this runs in: it waits for its end.
                                           QMetaObject::invokeMethod(
                                               this, [this, ticket, report] { deliver(ticket, report); },
                                               Qt::QueuedConnection);
                                       })),
      m_thread(QStringLiteral("nimbrel-dot"), std::unique_ptr<QObject>(m_runner))
{}

SslDNSOverTLSClient::~SslDNSOverTLSClient() = default;

DNSOverTLSClient::Ticket SslDNSOverTLSClient::start(const DNSOverTLSExchange &exchange, SetUp setUp, Ended ended)
{
    const Ticket ticket = m_nextTicket++;
    m_exchanges.emplace(ticket, Exchange{std::move(setUp), std::move(ended)});
    m_thread.post([runner = m_runner, ticket, exchange] { runner->begin(ticket, exchange); });
    return ticket;
}

void SslDNSOverTLSClient::cancel(Ticket ticket)
{
    // Reports already on their way here find no one waiting.
    if (m_exchanges.erase(ticket) != 0)
        m_thread.post([runner = m_runner, ticket] { runner->cancel(ticket); });
}

void SslDNSOverTLSClient::deliver(Ticket ticket, const DotConnection::Report &report)
{
    const auto found = m_exchanges.find(ticket);
    if (found == m_exchanges.end())
        return;
    // Taken out before the call when it is the last, so that nothing of it is left whatever the receiver does.
    std::optional<Exchange> last;
    if (report.last) {
        last = std::move(found->second);
        m_exchanges.erase(found);
    }
    const Exchange &exchange = last ? *last : found->second;
    const SetUp setUp = exchange.setUp;
    const Ended ended = exchange.ended;
    if (report.setUp)
        setUp(*report.setUp);
    else
        ended(report.index, report.result);
}

} // namespace nimbrel

#include "moc_SslDNSOverTLSClient.cpp"
