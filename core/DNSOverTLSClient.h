#pragma once

#include "core/DNSQueryResult.h"

#include <QStringList>
#include <chrono>
#include <expected>
#include <functional>

namespace nimbrel {

// One server's share of a measurement over DNS over TLS: a connection to `server` on `port`, its certificate
// checked against `tlsName` (sent as the server name, SNI) or, when there is none, against the address itself;
// then the address type (A) of each of `names`, asked one after the other over that connection.
struct DNSOverTLSExchange
{
    QString server;  // an IPv4 or IPv6 address, no host name
    QString tlsName; // empty when the server has none
    QStringList names;
    std::chrono::milliseconds setupTimeout{3000}; // for the TCP connection and the TLS handshake together
    std::chrono::milliseconds timeout{2000};      // for each query, from sending it
    quint16 port = 853;

    bool operator==(const DNSOverTLSExchange &) const = default;
};

// Runs exchanges over DNS over TLS without blocking: the platform's TLS and DNS message libraries behind a small
// interface, used from one thread whose event loop delivers the reports.
class DNSOverTLSClient
{
public:
    using Ticket = quint64;
    // The set-up's time (the TCP connection and the TLS handshake, the certificate checked), or why there is no
    // connection: for a person to read.
    using SetUp = std::function<void(const std::expected<std::chrono::microseconds, QString> &)>;
    // How the query for names[index] ended; its time runs from sending it over the connection.
    using Ended = std::function<void(qsizetype index, const DNSQueryResult &)>;

    virtual ~DNSOverTLSClient() = default;

    // Starts the exchange and reports, later and from the event loop (never from within start()): first its
    // set-up once; when the set-up failed, nothing more; otherwise each query once, in the order of the names.
    // A connection that breaks off ends the queries left with the reason. Nothing is reported after cancel() or
    // the client's end.
    virtual Ticket start(const DNSOverTLSExchange &exchange, SetUp setUp, Ended ended) = 0;
    // Stops an exchange and closes its connection; a finished or unknown ticket is ignored.
    virtual void cancel(Ticket ticket) = 0;
};

} // namespace nimbrel
