#include "core/SwitchCheck.h"

#include "core/OtherServers.h"
#include "core/ServerEntry.h"
#include "core/SwitchCheckRules.h"

#include <QPointer>

namespace nimbrel {

SwitchCheck::SwitchCheck(DNSQueryClient &queries, SystemResolver &resolver, LinkResolver *links, QObject *parent)
    : QObject(parent), m_resolver(resolver), m_links(links), m_batch(queries, maxInFlight)
{
    connect(&m_batch, &DNSQueryBatch::resultReady, this, &SwitchCheck::answered);
    m_reread.setSingleShot(true);
    connect(&m_reread, &QTimer::timeout, this, &SwitchCheck::readResolver);
    m_askAgain.setInterval(askAgainInterval);
    connect(&m_askAgain, &QTimer::timeout, this, &SwitchCheck::askUnansweredAgain);
}

SwitchCheck::~SwitchCheck()
{
    cancel();
}

void SwitchCheck::start(Request request)
{
    cancel();
    m_request = std::move(request);
    m_result = SwitchCheckResult{m_request.servers, {}, {}, m_request.encryption};
    m_running = true;
    m_inUseDone = m_request.device.isEmpty();
    m_deadline = QDeadlineTimer(m_request.timeout);
    m_linkPending = asksThroughLink();
    m_answers = QList<std::optional<DNSQueryResult>>(m_linkPending ? 0 : m_request.servers.size());
    m_pending = QList<int>(m_answers.size(), 1);

    m_batch.setDeadline(m_deadline);
    QList<DNSQuery> queries;
    for (qsizetype server = 0; server < m_answers.size(); ++server) {
        queries.append(query(server));
        m_serverOfQuery.append(server);
    }
    m_batch.start(std::move(queries));
    if (!m_answers.isEmpty())
        m_askAgain.start();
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
    m_askAgain.stop();
    m_running = false;
    m_reading = false;
    m_linkPending = false;
}

bool SwitchCheck::asksThroughLink() const
{
    return m_links && m_request.encryption != DnsEncryption::none && !m_request.device.isEmpty() &&
           !m_request.servers.isEmpty();
}

void SwitchCheck::lookUpOnLink()
{
    // A reading that took all the time still leaves the lookup a quarter of it: asked with no time at all, it
    // would report servers as silent that were never asked.
    const auto left =
        std::max(std::chrono::milliseconds(std::max<qint64>(m_deadline.remainingTime(), 0)), m_request.timeout / 4);
    // The lookup may end after this check was cancelled, restarted or destroyed: its end is then dropped.
    m_links->lookUp(m_request.device, m_request.name, left,
                    [self = QPointer(this), generation = m_generation](const LinkLookup &lookup) {
                        if (!self || generation != self->m_generation)
                            return;
                        self->m_result.throughLink = lookup;
                        self->m_linkPending = false;
                        self->finishWhenDone();
                    });
}

DNSQuery SwitchCheck::query(qsizetype server) const
{
    // The batch cuts the timeout to what is left of the check's time. A server's TLS name plays no part here.
    return DNSQuery{ServerEntry::address(m_request.servers.at(server)), m_request.name, m_request.timeout};
}

void SwitchCheck::answered(qsizetype queryIndex, const DNSQueryResult &result)
{
    const qsizetype server = m_serverOfQuery.value(queryIndex, -1);
    // A query to a server that has answered already ends unheard.
    if (server < 0 || m_answers.at(server))
        return;
    if (result.unreachable && m_deadline.remainingTimeAsDuration() > resendInterval) {
        // Sent again with what is left of the time; it stays pending meanwhile.
        QTimer::singleShot(resendInterval, this, [this, server, generation = m_generation] {
            if (generation != m_generation)
                return;
            --m_pending[server];
            if (!m_answers.at(server))
                ask(server);
        });
        return;
    }
    --m_pending[server];
    // Another query to it is still on its way and may yet be answered.
    if (!result.answered && m_pending.at(server) > 0)
        return;
    m_answers[server] = result;
    finishWhenDone();
}

void SwitchCheck::ask(qsizetype server)
{
    ++m_pending[server];
    m_serverOfQuery.append(server);
    m_batch.append(query(server));
}

void SwitchCheck::askUnansweredAgain()
{
    if (m_deadline.hasExpired()) {
        m_askAgain.stop();
        return;
    }
    // While queries wait for their turn, servers not asked yet come first.
    if (m_batch.waiting() > 0)
        return;
    for (qsizetype server = 0; server < m_answers.size(); ++server) {
        if (!m_answers.at(server))
            ask(server);
    }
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
    // Asked through the link once the resolver uses the new servers, or no sooner than it can: what it asks before
    // are the servers the connection had.
    if (m_linkPending)
        lookUpOnLink();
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
    if (!m_running || !m_inUseDone || m_linkPending)
        return;
    for (const std::optional<DNSQueryResult> &answer : m_answers) {
        if (!answer)
            return;
    }
    m_result.answers.clear();
    for (const std::optional<DNSQueryResult> &answer : m_answers)
        m_result.answers.append(*answer);
    m_running = false;
    // Queries asked once more are not waited for: every server has its answer.
    m_askAgain.stop();
    m_batch.cancel();
    Q_EMIT finished(m_result);
}

} // namespace nimbrel
