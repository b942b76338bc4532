#include "application/checks/SwitchFollowUp.h"

#include "application/checks/CheckTexts.h"
#include "core/PresetMatching.h"
#include "core/SwitchCheckRules.h"

#include <QPointer>

namespace nimbrel {

SwitchFollowUp::SwitchFollowUp(SwitchChecking parts, AlertPresenter &alerts, GoBack goBack, UseOnly useOnly,
                               QObject *parent)
    : QObject(parent), m_parts(parts), m_alerts(alerts), m_goBack(std::move(goBack)), m_useOnly(std::move(useOnly))
{}

SwitchFollowUp::~SwitchFollowUp() = default;

void SwitchFollowUp::changed(const Change &change)
{
    const ServiceID id = change.service.id;
    if (SwitchCheck *running = m_running.take(id)) {
        running->cancel();
        running->deleteLater();
    }
    m_notInUse.remove(id);

    // Automatic DNS has no servers to check until DHCP brings them.
    if (!change.check || change.servers.isEmpty() || !m_parts.options.checksAfterSwitch()) {
        notify(change, SwitchCheckResult{});
        return;
    }
    auto *check = new SwitchCheck(m_parts.queries, m_parts.resolver, m_parts.links, this);
    m_running.insert(id, check);
    connect(check, &SwitchCheck::finished, this, [this, check, change](const SwitchCheckResult &result) {
        if (m_running.value(change.service.id) == check)
            m_running.remove(change.service.id);
        check->deleteLater();
        conclude(change, result);
    });
    // The system's use is read only where the new servers are in effect now: on an active connection.
    const bool inEffect = change.service.enabled && change.notice.timing == DNSApplyNotice::Timing::now &&
                          !change.service.device.isEmpty();
    check->start(SwitchCheck::Request{change.servers, m_parts.options.queryName(), m_parts.options.timeout(),
                                      inEffect ? change.service.device : QString(), change.services,
                                      change.encryption});
}

bool SwitchFollowUp::warns(const ServiceID &service, const DNSReadResult &current) const
{
    const auto found = m_notInUse.constFind(service);
    // Once the connection has other servers, what was found about the earlier ones no longer holds.
    return found != m_notInUse.constEnd() && PresetMatching::matches(DNSPreset{{}, {}, *found}, current);
}

void SwitchFollowUp::conclude(const Change &change, const SwitchCheckResult &result)
{
    if (result.inUse.state == SwitchCheckResult::InUse::State::elsewhere)
        m_notInUse.insert(change.service.id, change.servers);
    Q_EMIT checked(change.service.id, result);
    // Servers that answer but lose the lookups to others can be made the only ones asked; so can servers that
    // share them, offered in the notification only (there is nothing to warn of in an alert).
    const bool answered = !SwitchCheckRules::noneAnswered(result);
    if (result.inUse.state == SwitchCheckResult::InUse::State::elsewhere && !change.exclusive && answered) {
        offerOnly(change, result, true);
        return;
    }
    if (result.inUse.state == SwitchCheckResult::InUse::State::inUse && !result.inUse.others.isEmpty() &&
        !change.exclusive && answered && m_parts.options.showsNotifications()) {
        offerOnly(change, result, false);
        return;
    }
    notify(change, result);
    if (!SwitchCheckRules::noneAnswered(result))
        return;
    const Alert alert =
        CheckTexts::noAnswerAlert(change.choice, change.servers, change.service.name, change.previousLabel);
    if (m_alerts.present(alert) == 0 && !change.previousLabel.isEmpty())
        m_goBack(change.service, change.previousServers, change.previousEncryption, change.previousLabel);
}

void SwitchFollowUp::offerOnly(const Change &change, const SwitchCheckResult &result, bool alertWithoutButtons)
{
    if (!m_parts.options.showsNotifications()) {
        askToUseOnly(change, result);
        return;
    }
    // The notifier may call back after this object is gone (the application quitting).
    const QPointer<SwitchFollowUp> self(this);
    m_parts.notifier.notify(
        CheckTexts::notificationSummary(change.service.name, change.choice), CheckTexts::notificationBody(result),
        CheckTexts::useOnlyButton(),
        [self, change] {
            if (self)
                self->m_useOnly(change.service, change.servers, change.encryption, change.choice);
        },
        [self, change, result, alertWithoutButtons] {
            if (!self)
                return;
            if (alertWithoutButtons)
                self->askToUseOnly(change, result);
            else
                self->notify(change, result);
        });
}

void SwitchFollowUp::askToUseOnly(const Change &change, const SwitchCheckResult &result)
{
    if (m_alerts.present(CheckTexts::notInUseAlert(change.service.name, change.choice, result)) == 0)
        m_useOnly(change.service, change.servers, change.encryption, change.choice);
}

void SwitchFollowUp::notify(const Change &change, const SwitchCheckResult &result)
{
    if (!m_parts.options.showsNotifications())
        return;
    m_parts.notifier.notify(CheckTexts::notificationSummary(change.service.name, change.choice),
                            CheckTexts::notificationBody(result));
}

} // namespace nimbrel
