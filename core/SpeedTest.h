#pragma once

#include "core/DNSPreset.h"
#include "core/DNSQueryBatch.h"
#include "core/SpeedTestResult.h"
#include "core/SpeedTestRules.h"

#include <QObject>

namespace nimbrel {

struct SpeedTestOptions
{
    QString domain = QString::fromLatin1(SpeedTestRules::defaultDomain); // fresh names are asked under it
    qsizetype queriesPerServer = 5;
    std::chrono::milliseconds timeout{2000}; // a query with no answer by then is lost
    qsizetype maxInFlight = 16;              // queries on their way at once, over all servers
};

// Measures how fast the servers of each preset answer from the network this computer is on now: every server gets
// the same number of queries for fresh names (none of them cached anywhere), sent without blocking through the DNS
// query client, a bounded number at a time. Figures come in while it runs; the last test that ran to its end is
// kept for as long as this object lives, for everyone who shows it (the settings window, the command line).
//
//     SpeedTest test(client);
//     connect(&test, &SpeedTest::finished, [&] { show(*test.last()); });
//     test.start(settings.presets);
class SpeedTest : public QObject
{
    Q_OBJECT

public:
    // An invalid domain in the options gives way to the default one.
    explicit SpeedTest(DNSQueryClient &client, SpeedTestOptions options = {}, QObject *parent = nullptr);
    ~SpeedTest() override;

    // Tests these presets (those without servers are left out), cancelling a test that runs. A test of nothing ends
    // from the event loop.
    void start(const QList<DNSPreset> &presets);
    // Stops every query of a running test at once; last() stays what it was.
    void cancel();

    bool isRunning() const { return m_running; }
    qsizetype queriesEnded() const { return m_queriesEnded; }
    qsizetype queriesTotal() const { return m_plan.size(); }
    qsizetype queriesInFlight() const { return m_batch.inFlight(); }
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
    void ended(qsizetype index, const DNSQueryResult &result);
    void complete();

    SpeedTestOptions m_options;
    DNSQueryBatch m_batch;
    QList<SpeedTestRules::PlannedQuery> m_plan;
    QList<QList<QList<DNSQueryResult>>> m_ended; // per preset, per server
    SpeedTestResult m_current;
    std::optional<SpeedTestResult> m_last;
    qsizetype m_queriesEnded = 0;
    bool m_running = false;
};

} // namespace nimbrel
