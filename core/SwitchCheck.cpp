#include "core/SwitchCheck.h"

#include "core/SwitchCheckRules.h"

#include <QPointer>

namespace nimbrel {

SwitchCheck::SwitchCheck(DNSQueryClient &queries, SystemResolver &resolver, QObject *parent)
    : QObject(parent), m_batch(queries, DNSQueryBatch::defaultMaxInFlight), m_resolver(resolver)
{
    m_reread.setSingleShot(true);
    connect(&m_reread, &QTimer::timeout, this, &SwitchCheck::readResolver);
    connect(&m_batch, &DNSQueryBatch::finished, this, [this] {
        for (const std::optional<DNSQueryResult> &answer : m_batch.results())
            m_result.answers.append(answer.value_or(DNSQueryResult::failure(QStringLiteral("No result."))));
        m_queriesDone = true;
        finishWhenDone();
    });
}

void SwitchCheck::start(Request request)
{
    cancel();
    m_request = std::move(request);
    m_result = SwitchCheckResult{m_request.servers, {}, {}};
    m_running = true;
    m_queriesDone = false;
    m_inUseDone = m_request.device.isEmpty();
    m_deadline = QDeadlineTimer(m_request.timeout);

    QList<DNSQuery> queries;
    for (const QString &server : m_request.servers)
        queries.append(DNSQuery{server, m_request.name, m_request.timeout});
    m_batch.start(queries);
    if (!m_inUseDone)
        readResolver();
}

void SwitchCheck::cancel()
{
    ++m_generation;
    m_batch.cancel();
    m_reread.stop();
    m_running = false;
    m_reading = false;
}

void SwitchCheck::readResolver()
{
    if (m_reading)
        return;
    m_reading = true;
    // The resolver may answer after this check was cancelled, restarted or destroyed: such an answer is dropped.
    m_resolver.readServers(m_request.device,
                           [self = QPointer(this), generation = m_generation](const SystemResolver::Servers &servers) {
                               if (self && generation == self->m_generation)
                                   self->resolverRead(servers);
                           });
}

void SwitchCheck::resolverRead(const SystemResolver::Servers &servers)
{
    m_reading = false;
    using State = SwitchCheckResult::InUse::State;
    if (servers && SwitchCheckRules::isInUse(m_request.servers, *servers)) {
        m_result.inUse = {State::inUse, *servers, {}};
    } else if (m_deadline.hasExpired()) {
        m_result.inUse = servers ? SwitchCheckResult::InUse{State::elsewhere, *servers, {}}
                                 : SwitchCheckResult::InUse{State::unreadable, {}, servers.error()};
    } else {
        m_reread.start(std::min(rereadInterval, std::chrono::milliseconds(m_deadline.remainingTime())));
        return;
    }
    m_inUseDone = true;
    finishWhenDone();
}

void SwitchCheck::finishWhenDone()
{
    if (!m_running || !m_queriesDone || !m_inUseDone)
        return;
    m_running = false;
    Q_EMIT finished(m_result);
}

} // namespace nimbrel
