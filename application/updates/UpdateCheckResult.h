#pragma once

#include "application/updates/UpdateRelease.h"

#include <QString>
#include <optional>

namespace nimbrel {

// How one update check ended.
struct UpdateCheckResult
{
    enum class Kind {
        newerVersion, // the feed offers a version above the running one
        upToDate,     // the running version is the newest (or newer than the feed's)
        failed,       // the feed could not be fetched or read; reason says why
        noFeed,       // this build has no update feed
    };

    Kind kind = Kind::failed;
    std::optional<UpdateRelease> newest; // the feed's newest release, when it was read
    QString runningVersion;
    QString reason; // empty unless failed

    bool operator==(const UpdateCheckResult &) const = default;
};

} // namespace nimbrel
