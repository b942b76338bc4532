#pragma once

#include "core/DNSQueryBatch.h"
#include "core/DNSQueryClient.h"
#include "core/DnsEncryption.h"
#include "core/LinkResolver.h"
#include "core/NetworkServiceInfo.h"
#include "core/SwitchCheckResult.h"
#include "core/SystemResolver.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

namespace nimbrel {

// The checks after a switch, run in the background: one DNS query to each new server, and, for a connection that
// is active, reading what the system's resolver uses until it lists the new servers or the time is up (the
// system takes the change a moment after it was written). A query that cannot reach its server is sent again
// until the time is up, as the connection's addresses and routes are being set again right after a switch; one
// that goes unanswered for a while is asked once more beside it, as a datagram may be lost (the first answer
// counts, silence only when every query to the server went unanswered). Both end within the timeout; then `finished`
// reports what they found, with who else the system asks for names, read once the system's use is known. For an
// encrypted preset the servers are asked through the link resolver instead (without one, directly as for any other).
// The query client and the resolvers must outlive the check.
class SwitchCheck : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QStringList servers;
        QString name; // the name every server is asked for
        std::chrono::milliseconds timeout{2000};
        QString device; // where the connection runs; empty when it is not active, and the system's use is not read
        QList<NetworkServiceInfo> services = {}; // the connections, by whose names the others asked are called
        // Encrypted: on an active connection, asked through the system's resolver on its link once the resolver
        // uses the new servers (or the reading ended), as only the resolver speaks DNS over TLS.
        DnsEncryption encryption = DnsEncryption::none;
    };

    // How often the system's resolver is read again while it does not list the new servers.
    static constexpr std::chrono::milliseconds rereadInterval{100};
    // How long the query of a server that could not be reached waits before it is sent again.
    static constexpr std::chrono::milliseconds resendInterval{25};
    // How long the queries of a server go unanswered before it is asked once more beside them.
    static constexpr std::chrono::milliseconds askAgainInterval{500};
    // Queries on their way at once, as the speed test sends them.
    static constexpr qsizetype maxInFlight = 16;

    SwitchCheck(DNSQueryClient &queries, SystemResolver &resolver, LinkResolver *links = nullptr,
                QObject *parent = nullptr);
    ~SwitchCheck() override;

    // Starts the checks, stopping any that run.
    void start(Request request);
    // Stops them; nothing is reported.
    void cancel();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void finished(const nimbrel::SwitchCheckResult &result);

private:
    DNSQuery query(qsizetype server) const;
    void answered(qsizetype queryIndex, const DNSQueryResult &result);
    void ask(qsizetype server);
    void askUnansweredAgain();
    void readResolver();
    void resolverRead(const SystemResolver::Servers &servers);
    void readTargets();
    void targetsRead(const SystemResolver::Targets &targets);
    void finishWhenDone();
    bool asksThroughLink() const;
    void lookUpOnLink();

    SystemResolver &m_resolver;
    LinkResolver *m_links;
    DNSQueryBatch m_batch;
    QList<qsizetype> m_serverOfQuery;               // by the batch's query index: which server it asks
    QList<std::optional<DNSQueryResult>> m_answers; // by server index
    QList<int> m_pending; // by server index: its queries on their way, waiting in the batch or to be sent again
    QTimer m_reread;
    QTimer m_askAgain;
    QDeadlineTimer m_deadline;
    Request m_request;
    SwitchCheckResult m_result;
    quint64 m_generation = 0; // which start a resolver reading or a query sent again belongs to
    bool m_running = false;
    bool m_inUseDone = false;
    bool m_reading = false;
    bool m_linkPending = false; // the lookup through the link is to come or on its way
};

} // namespace nimbrel
