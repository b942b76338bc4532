#include "core/DNSQueryBatch.h"

#include <QTimer>
#include <algorithm>

namespace nimbrel {

DNSQueryBatch::DNSQueryBatch(DNSQueryClient &client, qsizetype maxInFlight, QObject *parent)
    : QObject(parent), m_client(client), m_maxInFlight(std::max<qsizetype>(1, maxInFlight))
{}

DNSQueryBatch::~DNSQueryBatch()
{
    cancel();
}

void DNSQueryBatch::start(QList<DNSQuery> queries)
{
    cancel();
    m_queries = std::move(queries);
    m_results = QList<std::optional<DNSQueryResult>>(m_queries.size());
    m_next = 0;
    m_ended = 0;
    m_running = true;
    if (m_queries.isEmpty()) {
        // Reported from the event loop like any other end, so that the caller's connections are in place.
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation != m_generation || !m_running)
                return;
            m_running = false;
            Q_EMIT finished();
        });
        return;
    }
    sendWaiting();
}

qsizetype DNSQueryBatch::append(const DNSQuery &query)
{
    // A cancelled run is not taken up again: the query starts a run of its own.
    if (!m_running && m_ended != m_queries.size()) {
        m_queries.clear();
        m_results.clear();
        m_next = 0;
        m_ended = 0;
    }
    m_queries.append(query);
    m_results.append(std::nullopt);
    m_running = true;
    sendWaiting();
    return m_queries.size() - 1;
}

void DNSQueryBatch::cancel()
{
    ++m_generation;
    const auto inFlight = std::exchange(m_inFlight, {});
    for (const auto &[index, ticket] : inFlight)
        m_client.cancel(ticket);
    m_running = false;
}

void DNSQueryBatch::sendWaiting()
{
    while (m_inFlight.size() < m_maxInFlight && m_next < m_queries.size()) {
        const qsizetype index = m_next++;
        DNSQuery query = m_queries.at(index);
        if (!m_deadline.isForever())
            query.timeout = std::max(std::chrono::milliseconds(1),
                                     std::min(query.timeout, std::chrono::milliseconds(m_deadline.remainingTime())));
        const DNSQueryClient::Ticket ticket =
            m_client.send(query, [this, generation = m_generation, index](const DNSQueryResult &result) {
                ended(generation, index, result);
            });
        m_inFlight.append({index, ticket});
    }
}

void DNSQueryBatch::ended(quint64 generation, qsizetype index, const DNSQueryResult &result)
{
    // A client calls back only for queries that were not cancelled; a stale one is ignored all the same.
    if (generation != m_generation)
        return;
    m_inFlight.removeIf([index](const auto &entry) { return entry.first == index; });
    m_results[index] = result;
    ++m_ended;
    sendWaiting();
    // A slot may cancel or restart the batch; after that, nothing of this run is reported any more.
    Q_EMIT resultReady(index, result);
    if (generation == m_generation && m_ended == m_queries.size()) {
        m_running = false;
        Q_EMIT finished();
    }
}

} // namespace nimbrel
