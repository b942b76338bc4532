#pragma once

#include "application/updates/UpdateRelease.h"
#include "core/AppIdentity.h"

#include <QByteArray>
#include <QString>
#include <expected>

// Reads the update feed: an AppStream metainfo document like the one Nimbrel installs, whose <releases> list
// names each version with its date and a <url> to its download or details page.
//
// Only stable releases count (no type, or type="stable"); development and snapshot releases, and versions that
// are not plain dotted numbers ("1.2.0-rc1"), are passed over. The link is the release's <url type="download">,
// else its <url> of type "details" or with no type, else the component's <url type="homepage">; links other
// than http(s) are ignored, so a feed can never make us open a local file or another program.
namespace nimbrel::UpdateFeed {

// The identifier the feed's <id> must carry when it has one.
inline constexpr QLatin1String applicationId = AppIdentity::id;

// The release with the highest version (the first of equal ones), or why the document cannot tell.
std::expected<UpdateRelease, QString> newestRelease(const QByteArray &document);

} // namespace nimbrel::UpdateFeed
