#pragma once

#include "application/shared/Alert.h"
#include "application/updates/UpdateRelease.h"

#include <QString>

// The messages of an update check, worded for the person who reads them.
namespace nimbrel::UpdateAlerts {

// Index of the button that opens the release's page in newerVersion's alert.
inline constexpr int downloadButton = 0;

// A newer release exists: its version, the running one, "Download" and "Later".
Alert newerVersion(const UpdateRelease &release, const QString &runningVersion);
// Nothing newer than the running version (which may even be ahead of the feed).
Alert upToDate(const QString &runningVersion, const UpdateRelease &newest);
Alert failed(const QString &reason);
Alert noFeed();
Alert browserFailed(const UpdateRelease &release);

} // namespace nimbrel::UpdateAlerts
