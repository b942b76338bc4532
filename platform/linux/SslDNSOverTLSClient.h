#pragma once

#include "core/DNSOverTLSClient.h"

#include <QObject>
#include <QSslConfiguration>
#include <map>
#include <memory>

namespace nimbrel {

class DotConnection;

// DNS over TLS through Qt's QSslSocket, the DNS messages made and read by c-ares (AresDnsMessage), driven by this
// thread's event loop: each exchange gets a connection of its own, whose set-up and each query are bounded in
// time, and whose messages are bounded in size by the stream's two-byte length. Any number may run side by side
// (the speed test bounds them).
//
// Every server's certificate is checked, against its TLS name or, for a server without one, against its address;
// one that does not pass fails the set-up with the reason, and nothing is asked over that connection.
class SslDNSOverTLSClient final : public QObject, public DNSOverTLSClient
{
    Q_OBJECT

public:
    // Every connection starts from `configuration`: the system's trusted certificates unless the caller hands
    // others (a test adds its own authority). Whatever it says, the server's certificate is checked and TLS is
    // 1.2 or later.
    explicit SslDNSOverTLSClient(QSslConfiguration configuration = QSslConfiguration::defaultConfiguration(),
                                 QObject *parent = nullptr);
    ~SslDNSOverTLSClient() override;

    Ticket start(const DNSOverTLSExchange &exchange, SetUp setUp, Ended ended) override;
    void cancel(Ticket ticket) override;

    // How many exchanges have neither ended nor been cancelled.
    qsizetype pending() const { return qsizetype(m_exchanges.size()); }

    // What a connection reports, in order; the last one it sends says so.
    struct Report
    {
        std::optional<std::expected<std::chrono::microseconds, QString>> setUp; // set for the set-up's report
        qsizetype index = 0;                                                    // otherwise: a query's
        DNSQueryResult result;
        bool last = false;
    };

private:
    struct Exchange
    {
        std::unique_ptr<DotConnection> connection;
        SetUp setUp;
        Ended ended;
    };

    void deliver(Ticket ticket, const Report &report);

    QSslConfiguration m_configuration;
    std::map<Ticket, Exchange> m_exchanges;
    Ticket m_nextTicket = 1;
};

} // namespace nimbrel
