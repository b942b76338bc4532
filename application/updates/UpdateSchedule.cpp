#include "application/updates/UpdateSchedule.h"

#include <algorithm>

namespace nimbrel::UpdateSchedule {

std::chrono::milliseconds delayUntilNextCheck(const std::optional<QDateTime> &lastCheck,
                                              const std::optional<QDateTime> &lastAttempt, const QDateTime &now)
{
    std::chrono::milliseconds delay{0};
    for (const std::optional<QDateTime> &last : {lastCheck, lastAttempt}) {
        if (!last || !last->isValid() || *last > now)
            continue;
        const std::chrono::milliseconds age{last->msecsTo(now)};
        delay = std::max(delay, std::chrono::milliseconds(interval) - age);
    }
    return delay;
}

} // namespace nimbrel::UpdateSchedule
