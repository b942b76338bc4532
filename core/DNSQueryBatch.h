#pragma once

#include "core/DNSQueryClient.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <optional>

namespace nimbrel {

// Many DNS queries through one client, at most a set number of them in flight at a time, the rest waiting in
// order. Each result is reported as it comes, then the end of the whole batch. Cancelling (or destroying the
// batch) stops every query still in flight or waiting, and nothing more is reported.
//
//     DNSQueryBatch batch(client, 8);
//     connect(&batch, &DNSQueryBatch::finished, [&] { use(batch.results()); });
//     batch.start({{"1.1.1.1", "example.com"}, {"1.0.0.1", "example.com"}});
class DNSQueryBatch : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype defaultMaxInFlight = 8;

    explicit DNSQueryBatch(DNSQueryClient &client, qsizetype maxInFlight = defaultMaxInFlight,
                           QObject *parent = nullptr);
    ~DNSQueryBatch() override;

    // Starts these queries, cancelling any of an earlier start first. An empty list finishes from the event loop.
    void start(QList<DNSQuery> queries);
    // Adds one more query to this run, after those waiting, and gives its index in results(). A batch that had
    // finished (or was never started, or was cancelled) runs again and reports its end again once this query has ended
    // too.
    qsizetype append(const DNSQuery &query);
    void cancel();
    // From now on no query waits beyond this deadline: one sent later gets only what is left of the time as its
    // timeout (at least 1 ms), so the whole batch ends soon after it. Kept across starts; QDeadlineTimer::Forever
    // (the default) lifts it.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }

    bool isRunning() const { return m_running; }
    qsizetype inFlight() const { return m_inFlight.size(); }
    // Queries of this run not sent yet, as no more than the bound are on their way at once.
    qsizetype waiting() const { return m_queries.size() - m_next; }
    // One entry per query of the last start, in its order; empty until that query has ended.
    const QList<std::optional<DNSQueryResult>> &results() const { return m_results; }

Q_SIGNALS:
    void resultReady(qsizetype index, const nimbrel::DNSQueryResult &result);
    void finished();

private:
    void sendWaiting();
    void ended(quint64 generation, qsizetype index, const DNSQueryResult &result);

    DNSQueryClient &m_client;
    qsizetype m_maxInFlight;
    QList<DNSQuery> m_queries;
    QList<std::optional<DNSQueryResult>> m_results;
    QList<std::pair<qsizetype, DNSQueryClient::Ticket>> m_inFlight; // query index and its ticket
    qsizetype m_next = 0;                                           // the first query not sent yet
    qsizetype m_ended = 0;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    quint64 m_generation = 0; // which start a result belongs to
    bool m_running = false;
};

} // namespace nimbrel
