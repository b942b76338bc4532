#pragma once

#include "core/AppIdentity.h"
#include "core/SpeedTestRules.h"

#include <QLatin1String>
#include <QSettings>
#include <chrono>
#include <memory>

// The options kept in Qt's settings file rather than in settings.json, each with its key and its default, written
// here once. The file is ~/.config/Nimbrel/org.nimbrel.Nimbrel.conf; an administrator's values in
// <folder>/Nimbrel/org.nimbrel.Nimbrel.conf of each folder of $XDG_CONFIG_DIRS stand behind the user's. The QSettings
// object that holds them is called `storedOptions` wherever it is passed: "settings" is the JSON record of presets
// and connections.
namespace nimbrel::StoredOptions {

template <typename T> struct Option
{
    QLatin1String key;
    T byDefault;
    // The option's name in policy.json's "lockedOptions" where an administrator may lock it; empty otherwise.
    QLatin1String lockName = {};
};

// A value with no default: absent means "never" or "none".
struct Record
{
    QLatin1String key;
};

// Whether a switch is followed by the checks at all; off, no DNS query is sent.
inline constexpr Option<bool> checksAfterSwitch{QLatin1String("checks/afterSwitch"), true};
// The name each new server is asked for; a blank or invalid one is the default.
inline constexpr Option<QLatin1String> checkQueryName{QLatin1String("checks/queryName"), QLatin1String("example.com")};
// How long a server may take to answer, and the system to take the servers up: within the bounds below.
inline constexpr Option<std::chrono::milliseconds> checkTimeout{QLatin1String("checks/timeoutMs"),
                                                                std::chrono::milliseconds(2000)};
inline constexpr std::chrono::milliseconds shortestCheckTimeout{100};
inline constexpr std::chrono::milliseconds longestCheckTimeout{10000};
// Whether each change ends with a desktop notification (the General tab).
inline constexpr Option<bool> showsNotifications{QLatin1String("checks/notifications"), true,
                                                 QLatin1String("showNotifications")};
// Whether a switch in the menu sends every lookup to the chosen servers, the other connections' servers being asked
// no more (the General tab).
inline constexpr Option<bool> switchesExclusively{QLatin1String("switch/onlyChosenServers"), false,
                                                  QLatin1String("switchesExclusively")};

// Whether the update checker looks by itself once a day (the General tab).
inline constexpr Option<bool> automaticUpdateChecks{QLatin1String("updates/automaticChecksEnabled"), true,
                                                    QLatin1String("automaticallyChecksForUpdates")};
// The address of the releases document; present, it replaces the one the build was made with (empty: no feed).
inline constexpr Record updateFeedUrl{QLatin1String("updates/feedUrl")};
// When the last check ended well, and when and why the last one failed (ISO dates, UTC).
inline constexpr Record lastUpdateCheck{QLatin1String("updates/lastCheckDate")};
inline constexpr Record lastFailedUpdateCheck{QLatin1String("updates/lastFailedCheckDate")};
inline constexpr Record lastUpdateFailureReason{QLatin1String("updates/lastFailureReason")};

// The domain the speed test's fresh names are asked under; one that is no host name gives way to the default.
inline constexpr Option<QLatin1String> speedTestDomain{
    QLatin1String("speedTest/domain"),
    QLatin1String(SpeedTestRules::defaultDomain, qsizetype(sizeof(SpeedTestRules::defaultDomain) - 1))};

// Whether the user declined to remove the sudo rule an earlier version left (the key as that version wrote it).
inline constexpr Option<bool> leftoverRuleDeclined{QLatin1String("org.nimbrel.Nimbrel.leftoverRuleDeclined"), false};

// The application's own settings file, as described above.
inline std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(AppIdentity::name, AppIdentity::id);
}

} // namespace nimbrel::StoredOptions
