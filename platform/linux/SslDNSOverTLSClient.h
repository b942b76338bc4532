#pragma once

#include "core/DNSOverTLSClient.h"
#include "platform/linux/DotConnection.h"
#include "platform/linux/WorkerThread.h"

#include <QObject>
#include <QSslConfiguration>
#include <map>

namespace nimbrel {

class DotConnectionRunner;

// DNS over TLS through Qt's QSslSocket, the DNS messages made and read by c-ares (AresDnsMessage): each exchange
// gets a connection of its own (DotConnection), whose set-up and each query are bounded in time, and whose
// messages are bounded in size by the stream's two-byte length. Any number may run side by side (the speed test
// bounds them).
//
// The connections live in a thread of this client's own, with its own event loop, which takes each time the moment
// the handshake ends or an answer arrives: a thread that started them and is then busy for a while adds nothing to
// the figures. Reports reach the thread that made the client from its event loop, as DNSOverTLSClient says.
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
    // Closes every connection still open; nothing more is reported.
    ~SslDNSOverTLSClient() override;

    Ticket start(const DNSOverTLSExchange &exchange, SetUp setUp, Ended ended) override;
    void cancel(Ticket ticket) override;

    // How many exchanges have neither ended nor been cancelled.
    qsizetype pending() const { return qsizetype(m_exchanges.size()); }

private:
    struct Exchange
    {
        SetUp setUp;
        Ended ended;
    };

    void deliver(Ticket ticket, const DotConnection::Report &report);

    std::map<Ticket, Exchange> m_exchanges; // those whose last report this thread has not yet been given
    Ticket m_nextTicket = 1;
    DotConnectionRunner *m_runner; // lives in m_thread, which destroys it
    WorkerThread m_thread;
};

} // namespace nimbrel
