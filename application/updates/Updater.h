#pragma once

#include "application/shared/Alert.h"
#include "application/updates/UpdateCheckFailure.h"
#include "application/updates/UpdateCheckResult.h"
#include "application/updates/UpdateFetcher.h"

#include <QDateTime>
#include <QObject>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace nimbrel {

// What an Updater is built with; every field has a default for the application.
struct UpdaterOptions
{
    // The version the feed is compared with; empty for QCoreApplication::applicationVersion().
    QString runningVersion;
    // The wall clock; empty for the system clock (UTC).
    std::function<QDateTime()> clock;
    // The limit for one whole fetch of the feed.
    std::chrono::milliseconds timeout = UpdateFetcher::defaultTimeout;
    // Opens an http(s) page in the web browser; empty for QDesktopServices::openUrl.
    std::function<bool(const QUrl &)> openUrl;
};

// Nimbrel's own update checker. It only tells: it fetches an AppStream document listing the releases and, when
// a newer version exists, offers to open its page in the web browser; it never downloads or runs anything.
// Its dialogs go through the application's AlertPresenter (UpdateAlerts words them).
//
// The feed address is built in (the CMake option NIMBREL_UPDATE_FEED_URL, empty by default); the stored option
// StoredOptions::updateFeedUrl, when present, replaces it (an empty value means no feed). A build without a feed says
// so when asked to check and never checks by itself.
//
// Started at creation: with automatic checks on, it checks once soon after creation when the last completed
// check is a day old or there was none, then once a day while the application runs. Automatic checks are
// silent unless they find a newer version. Kept in the stored options it is given (the application's, which the
// entry point holds; tests pass an INI file of their own): whether it checks by itself (read through
// GeneralOption::isOn, so that an administrator's lock holds), when the last check ended well, and the last failed
// check since then with its reason (core/StoredOptions.h). Everything happens on the main thread.
class Updater : public QObject
{
    Q_OBJECT

public:
    // settings and alerts must outlive the updater.
    Updater(QSettings &storedOptions, AlertPresenter &alerts, UpdaterOptions options = {}, QObject *parent = nullptr);
    ~Updater() override;

    // Starts a check asked for by the person: its outcome is always shown. While a check is running this only
    // makes sure its outcome is shown.
    void checkNow();

    bool automaticChecksEnabled() const;
    void setAutomaticChecksEnabled(bool enabled);

    // When the last check completed (the feed was read and compared); absent when none has.
    std::optional<QDateTime> lastCheckDate() const;
    // The last check that failed, automatic or asked for; absent once a later one completed.
    std::optional<UpdateCheckFailure> lastCheckFailure() const;

    // The feed in use; empty when this build has none.
    QUrl feedUrl() const;
    // False for a build whose updates come with the distribution: it never checks.
    bool hasFeed() const;
    bool isChecking() const;

Q_SIGNALS:
    void automaticChecksEnabledChanged(bool enabled);
    void lastCheckDateChanged(const QDateTime &date);
    void lastCheckFailureChanged();
    void checkStarted();
    // After the outcome was shown (when it is shown at all).
    void checkFinished(const nimbrel::UpdateCheckResult &result);

private:
    void startCheck(bool userInitiated);
    void onFetched(const UpdateFetcher::Result &result);
    UpdateCheckResult judge(const UpdateFetcher::Result &result) const;
    void finishCheck(const UpdateCheckResult &result);
    void present(const UpdateCheckResult &result);
    void scheduleNextAutomaticCheck();
    void onScheduleTimer();
    QDateTime now() const;

    QSettings &m_storedOptions;
    AlertPresenter &m_alerts;
    QString m_runningVersion;
    std::function<QDateTime()> m_clock;
    std::function<bool(const QUrl &)> m_openUrl;
    UpdateFetcher m_fetcher;
    QTimer m_schedule; // named "automaticCheckTimer"
    std::optional<QDateTime> m_lastAutomaticAttempt;
    bool m_checking = false;
    bool m_userInitiated = false;
};

} // namespace nimbrel
