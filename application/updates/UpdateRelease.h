#pragma once

#include <QDate>
#include <QString>
#include <QUrl>
#include <QVersionNumber>
#include <optional>

namespace nimbrel {

// One release as the update feed announces it.
struct UpdateRelease
{
    QVersionNumber version;
    QString versionText;       // as the feed writes it, for display
    std::optional<QDate> date; // absent when the feed gives none
    QUrl url;                  // an http(s) page to download it from or read about it

    bool operator==(const UpdateRelease &) const = default;
};

} // namespace nimbrel
