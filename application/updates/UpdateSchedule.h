#pragma once

#include <QDateTime>
#include <chrono>
#include <optional>

// When the next automatic update check is due: a day after the last completed check, and a day after the last
// automatic attempt, so that a check that failed (say, while offline) is not repeated at once.
namespace nimbrel::UpdateSchedule {

inline constexpr std::chrono::hours interval{24};

// How long to wait from now until the next automatic check; zero when one is due now (never checked, or the
// last check is a day old). Times later than now (the clock was set back) do not hold the check off.
std::chrono::milliseconds delayUntilNextCheck(const std::optional<QDateTime> &lastCheck,
                                              const std::optional<QDateTime> &lastAttempt, const QDateTime &now);

} // namespace nimbrel::UpdateSchedule
