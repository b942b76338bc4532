#include "core/SwitchCheck.h"

#include "core/OtherServers.h"
#include "core/SwitchCheckRules.h"

#include <QPointer>

namespace nimbrel {

SwitchCheck::SwitchCheck(DNSQueryClient &queries, SystemResolver &resolver, QObject *parent)
    : QObject(parent), m_resolver(resolver), m_batch(queries, maxInFlight)
{
    connect(&m_batch, &DNSQueryBatch::resultReady, this, &SwitchCheck::answered);
    m_reread.setSingleShot(true);
    connect(&m_reread, &QTimer::timeout, this, &SwitchCheck::readResolver);
}

SwitchCheck::~SwitchCheck()
{
    cancel();
}

void SwitchCheck::start(Request request)
{
    cancel();
    m_request = std::move(request);
    m_result = SwitchCheckResult{m_request.servers, {}, {}};
    m_answers = QList<std::optional<DNSQueryResult>>(m_request.servers.size());
    m_running = true;
    m_inUseDone = m_request.device.isEmpty();
    m_deadline = QDeadlineTimer(m_request.timeout);

    m_batch.setDeadline(m_deadline);
    QList<DNSQuery> queries;
    for (qsizetype server = 0; server < m_request.servers.size(); ++server) {
        queries.append(query(server));
        m_serverOfQuery.append(server);
    }
    m_batch.start(std::move(queries));
    if (!m_inUseDone)
        readResolver();
    // Nothing to ask and nothing to read: the end comes from the event loop, like any other.
    if (m_request.servers.isEmpty())
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation)
                finishWhenDone();
        });
}

void SwitchCheck::cancel()
{
    ++m_generation;
    m_batch.cancel();
    m_serverOfQuery.clear();
    m_reread.stop();
    m_running = false;
    m_reading = false;
}

DNSQuery SwitchCheck::query(qsizetype server) const
{
    // The batch cuts the timeout to what is left of the check's time.
    return DNSQuery{m_request.servers.at(server), m_request.name, m_request.timeout};
}

void SwitchCheck::answered(qsizetype queryIndex, const DNSQueryResult &result)
{
    const qsizetype server = m_serverOfQuery.value(queryIndex, -1);
    if (server < 0)
        return;
    if (result.unreachable && m_deadline.remainingTimeAsDuration() > resendInterval) {
        QTimer::singleShot(resendInterval, this, [this, server, generation = m_generation] {
            // Sent again with what is left of the time.
            if (generation != m_generation)
                return;
            m_serverOfQuery.append(server);
            m_batch.append(query(server));
        });
        return;
    }
    m_answers[server] = result;
    finishWhenDone();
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
        m_result.inUse = {State::inUse, *servers, {}, {}};
    } else if (m_deadline.hasExpired()) {
        m_result.inUse = servers ? SwitchCheckResult::InUse{State::elsewhere, *servers, {}, {}}
                                 : SwitchCheckResult::InUse{State::unreadable, {}, servers.error(), {}};
    } else {
        m_reread.start(std::min(rereadInterval, std::chrono::milliseconds(m_deadline.remainingTime())));
        return;
    }
    if (m_result.inUse.state == State::unreadable) {
        m_inUseDone = true;
        finishWhenDone();
        return;
    }
    readTargets();
}

void SwitchCheck::readTargets()
{
    m_reading = true;
    m_resolver.readTargets([self = QPointer(this), generation = m_generation](const SystemResolver::Targets &targets) {
        if (self && generation == self->m_generation)
            self->targetsRead(targets);
    });
}

void SwitchCheck::targetsRead(const SystemResolver::Targets &targets)
{
    m_reading = false;
    // Who else is asked is told where it could be read; the verdict on the new servers stands either way.
    if (targets) {
        m_result.inUse.others =
            OtherServers::find(m_request.servers, m_request.device, OtherServers::named(*targets, m_request.services))
                .others;
    }
    m_inUseDone = true;
    finishWhenDone();
}

void SwitchCheck::finishWhenDone()
{
    if (!m_running || !m_inUseDone)
        return;
    for (const std::optional<DNSQueryResult> &answer : m_answers) {
        if (!answer)
            return;
    }
    m_result.answers.clear();
    for (const std::optional<DNSQueryResult> &answer : m_answers)
        m_result.answers.append(*answer);
    m_running = false;
    Q_EMIT finished(m_result);
}

} // namespace nimbrel
