#pragma once

#include "core/DNSOverTLSClient.h"
#include "core/DNSPreset.h"
#include "core/DNSQueryBatch.h"
#include "core/SpeedTestResult.h"
#include "core/SpeedTestRules.h"

#include <QObject>
#include <map>

namespace nimbrel {

struct SpeedTestOptions
{
    QString domain = QString::fromLatin1(SpeedTestRules::defaultDomain); // fresh names are asked under it
    qsizetype queriesPerServer = 5;
    std::chrono::milliseconds timeout{2000};         // a query with no answer by then is lost
    qsizetype maxInFlight = 16;                      // queries on their way at once, over all servers
    std::chrono::milliseconds tlsSetupTimeout{3000}; // a TLS connection not set up by then fails its server
    qsizetype maxConnections = 4;                    // TLS connections open at once, over all servers
};

// Measures how fast the servers of each preset answer from the network this computer is on now: every server gets
// the same number of queries for fresh names (none of them cached anywhere), sent without blocking through the DNS
// query client, a bounded number at a time. A preset that asks for encryption is measured as its servers would
// be asked, over DNS over TLS: each server gets a connection of its own on port 853 (a bounded number open at a
// time), whose set-up is timed apart, and its queries go one after the other over it. Figures come in while it
// runs; the last test that ran to its end is kept for as long as this object lives, for everyone who shows it
// (the settings window, the command line).
//
//     SpeedTest test(client, tlsClient);
//     connect(&test, &SpeedTest::finished, [&] { show(*test.last()); });
//     test.start(settings.presets);
class SpeedTest : public QObject
{
    Q_OBJECT

public:
    // An invalid domain in the options gives way to the default one.
    SpeedTest(DNSQueryClient &client, DNSOverTLSClient &tlsClient, SpeedTestOptions options = {},
              QObject *parent = nullptr);
    // Without a DNS over TLS client: every server of an encrypted preset fails, saying so.
    explicit SpeedTest(DNSQueryClient &client, SpeedTestOptions options = {}, QObject *parent = nullptr);
    ~SpeedTest() override;

    // Tests these presets (those without servers are left out), cancelling a test that runs. A test of nothing ends
    // from the event loop.
    void start(const QList<DNSPreset> &presets);
    // Stops every query of a running test at once; last() stays what it was.
    void cancel();

    bool isRunning() const { return m_running; }
    qsizetype queriesEnded() const { return m_queriesEnded; }
    qsizetype queriesTotal() const { return m_queriesTotal; }
    // Plain queries on their way and open TLS connections (each with at most one query on its way).
    qsizetype queriesInFlight() const { return m_batch.inFlight() + qsizetype(m_connections.size()); }
    const SpeedTestOptions &options() const { return m_options; }

    // The test that runs now, with the figures of the queries that have ended; after it, the last one started.
    const SpeedTestResult &current() const { return m_current; }
    // The last test that ran to its end.
    const std::optional<SpeedTestResult> &last() const { return m_last; }

Q_SIGNALS:
    void started();
    // A query of current().presets[preset] has ended.
    void progressed(qsizetype preset);
    // The test ran to its end; last() holds it.
    void finished();
    void cancelled();

private:
    // What has come in of one server.
    struct ServerProgress
    {
        QList<DNSQueryResult> ended;
        std::optional<std::chrono::microseconds> tlsSetup;
        QString failure;
    };

    SpeedTest(DNSQueryClient &client, DNSOverTLSClient *tlsClient, SpeedTestOptions options, QObject *parent);

    void ended(qsizetype index, const DNSQueryResult &result);
    void record(SpeedTestRules::PlannedQuery server, const QList<DNSQueryResult> &results);
    void openConnections();
    void setUp(SpeedTestRules::PlannedQuery server, const std::expected<std::chrono::microseconds, QString> &setup);
    void fail(SpeedTestRules::PlannedQuery server, const QString &reason);
    void connectionEnded(SpeedTestRules::PlannedQuery server);
    void completeWhenDone();
    void complete();

    SpeedTestOptions m_options;
    DNSQueryBatch m_batch;
    DNSOverTLSClient *m_tlsClient;
    QList<SpeedTestRules::PlannedQuery> m_plan;           // the plain queries
    QList<SpeedTestRules::PlannedQuery> m_waitingServers; // servers over TLS whose connection waits to open
    std::map<DNSOverTLSClient::Ticket, SpeedTestRules::PlannedQuery> m_connections; // the open ones
    QList<QList<ServerProgress>> m_progress;                                        // per preset, per server
    SpeedTestResult m_current;
    std::optional<SpeedTestResult> m_last;
    qsizetype m_queriesTotal = 0;
    qsizetype m_queriesEnded = 0;
    quint64 m_generation = 0; // which start a report belongs to
    bool m_plainDone = false;
    bool m_running = false;
};

} // namespace nimbrel
