#include "application/updates/Updater.h"

#include "application/updates/UpdateAlerts.h"
#include "application/updates/UpdateFeed.h"
#include "application/updates/UpdateSchedule.h"
#include "application/updates/UpdateUrlPolicy.h"
#include "core/GeneralOption.h"
#include "core/StoredOptions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QVersionNumber>
#include <algorithm>

#ifndef NIMBREL_UPDATE_FEED_URL
#define NIMBREL_UPDATE_FEED_URL ""
#endif

namespace nimbrel {

namespace {

// The schedule looks at the wall clock at least this often: QTimer's clock stands still while the computer
// sleeps, the wall clock does not.
constexpr std::chrono::milliseconds longestWait = std::chrono::hours(1);

} // namespace

Updater::Updater(QSettings &storedOptions, AlertPresenter &alerts, UpdaterOptions options, QObject *parent)
    : QObject(parent), m_storedOptions(storedOptions), m_alerts(alerts),
      m_runningVersion(options.runningVersion.isEmpty() ? QCoreApplication::applicationVersion()
                                                        : options.runningVersion),
      m_clock(options.clock ? std::move(options.clock) : [] { return QDateTime::currentDateTimeUtc(); }),
      m_openUrl(options.openUrl ? std::move(options.openUrl)
                                : [](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_fetcher(options.timeout), m_schedule(this)
{
    m_schedule.setObjectName(QStringLiteral("automaticCheckTimer"));
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, &Updater::onScheduleTimer);
    scheduleNextAutomaticCheck();
}

Updater::~Updater() = default;

void Updater::checkNow()
{
    startCheck(true);
}

bool Updater::automaticChecksEnabled() const
{
    return GeneralOption::isOn(m_storedOptions, StoredOptions::automaticUpdateChecks);
}

void Updater::setAutomaticChecksEnabled(bool enabled)
{
    const bool changed = enabled != automaticChecksEnabled();
    m_storedOptions.setValue(StoredOptions::automaticUpdateChecks.key, enabled);
    m_storedOptions.sync();
    scheduleNextAutomaticCheck();
    if (changed)
        Q_EMIT automaticChecksEnabledChanged(enabled);
}

std::optional<QDateTime> Updater::lastCheckDate() const
{
    const QDateTime date =
        QDateTime::fromString(m_storedOptions.value(StoredOptions::lastUpdateCheck.key).toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<UpdateCheckFailure> Updater::lastCheckFailure() const
{
    const QDateTime date = QDateTime::fromString(
        m_storedOptions.value(StoredOptions::lastFailedUpdateCheck.key).toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return UpdateCheckFailure{date, m_storedOptions.value(StoredOptions::lastUpdateFailureReason.key).toString()};
}

bool Updater::hasFeed() const
{
    return !feedUrl().isEmpty();
}

QUrl Updater::feedUrl() const
{
    const QString text = m_storedOptions.contains(StoredOptions::updateFeedUrl.key)
                             ? m_storedOptions.value(StoredOptions::updateFeedUrl.key).toString()
                             : QStringLiteral(NIMBREL_UPDATE_FEED_URL);
    if (text.trimmed().isEmpty())
        return {};
    return QUrl(text.trimmed());
}

bool Updater::isChecking() const
{
    return m_checking;
}

QDateTime Updater::now() const
{
    return m_clock();
}

void Updater::startCheck(bool userInitiated)
{
    if (m_checking) {
        m_userInitiated = m_userInitiated || userInitiated;
        return;
    }
    m_checking = true;
    m_userInitiated = userInitiated;
    m_schedule.stop();
    Q_EMIT checkStarted();

    const QUrl url = feedUrl();
    if (url.isEmpty()) {
        finishCheck(
            {.kind = UpdateCheckResult::Kind::noFeed, .newest = {}, .runningVersion = m_runningVersion, .reason = {}});
        return;
    }
    if (!userInitiated)
        m_lastAutomaticAttempt = now();
    m_fetcher.fetch(url, [this](const UpdateFetcher::Result &result) { onFetched(result); });
}

void Updater::onFetched(const UpdateFetcher::Result &result)
{
    finishCheck(judge(result));
}

UpdateCheckResult Updater::judge(const UpdateFetcher::Result &result) const
{
    UpdateCheckResult outcome{
        .kind = UpdateCheckResult::Kind::failed, .newest = {}, .runningVersion = m_runningVersion, .reason = {}};
    if (!result) {
        outcome.reason = result.error();
        return outcome;
    }
    const std::expected<UpdateRelease, QString> newest = UpdateFeed::newestRelease(*result);
    if (!newest) {
        outcome.reason = newest.error();
        return outcome;
    }
    outcome.newest = *newest;
    const QVersionNumber running = QVersionNumber::fromString(m_runningVersion);
    if (running.isNull()) {
        outcome.reason = tr("This copy of Nimbrel does not know its own version, so it cannot compare.");
        return outcome;
    }
    const bool newer = QVersionNumber::compare(newest->version.normalized(), running.normalized()) > 0;
    outcome.kind = newer ? UpdateCheckResult::Kind::newerVersion : UpdateCheckResult::Kind::upToDate;
    return outcome;
}

void Updater::finishCheck(const UpdateCheckResult &result)
{
    if (result.kind == UpdateCheckResult::Kind::newerVersion || result.kind == UpdateCheckResult::Kind::upToDate) {
        const QDateTime completed = now().toUTC();
        m_storedOptions.setValue(StoredOptions::lastUpdateCheck.key, completed.toString(Qt::ISODateWithMs));
        const bool hadFailed = m_storedOptions.contains(StoredOptions::lastFailedUpdateCheck.key);
        m_storedOptions.remove(StoredOptions::lastFailedUpdateCheck.key);
        m_storedOptions.remove(StoredOptions::lastUpdateFailureReason.key);
        m_storedOptions.sync();
        Q_EMIT lastCheckDateChanged(completed);
        if (hadFailed)
            Q_EMIT lastCheckFailureChanged();
    } else if (result.kind == UpdateCheckResult::Kind::failed) {
        m_storedOptions.setValue(StoredOptions::lastFailedUpdateCheck.key, now().toUTC().toString(Qt::ISODateWithMs));
        m_storedOptions.setValue(StoredOptions::lastUpdateFailureReason.key, result.reason);
        m_storedOptions.sync();
        Q_EMIT lastCheckFailureChanged();
    }
    // Still marked as checking while a dialog is open, so that another request does not open a second one.
    present(result);
    m_checking = false;
    m_userInitiated = false;
    scheduleNextAutomaticCheck();
    Q_EMIT checkFinished(result);
}

void Updater::present(const UpdateCheckResult &result)
{
    switch (result.kind) {
    case UpdateCheckResult::Kind::newerVersion: {
        // A background check whose switch was turned off while it ran stays quiet.
        if (!m_userInitiated && !automaticChecksEnabled())
            return;
        const UpdateRelease &release = *result.newest;
        if (m_alerts.present(UpdateAlerts::newerVersion(release, m_runningVersion)) != UpdateAlerts::downloadButton)
            return;
        // The feed admits only http(s) links; this guards the browser once more.
        if (!UpdateUrlPolicy::mayOpenInBrowser(release.url) || !m_openUrl(release.url))
            m_alerts.present(UpdateAlerts::browserFailed(release));
        return;
    }
    case UpdateCheckResult::Kind::upToDate:
        if (m_userInitiated)
            m_alerts.present(UpdateAlerts::upToDate(m_runningVersion, *result.newest));
        return;
    case UpdateCheckResult::Kind::failed:
        if (m_userInitiated)
            m_alerts.present(UpdateAlerts::failed(result.reason));
        return;
    case UpdateCheckResult::Kind::noFeed:
        if (m_userInitiated)
            m_alerts.present(UpdateAlerts::noFeed());
        return;
    }
}

void Updater::scheduleNextAutomaticCheck()
{
    m_schedule.stop();
    if (m_checking || !automaticChecksEnabled() || !hasFeed())
        return;
    const std::chrono::milliseconds delay =
        UpdateSchedule::delayUntilNextCheck(lastCheckDate(), m_lastAutomaticAttempt, now());
    m_schedule.start(std::min(delay, longestWait));
}

void Updater::onScheduleTimer()
{
    const std::chrono::milliseconds delay =
        UpdateSchedule::delayUntilNextCheck(lastCheckDate(), m_lastAutomaticAttempt, now());
    if (delay.count() <= 0)
        startCheck(false);
    else
        scheduleNextAutomaticCheck();
}

} // namespace nimbrel
