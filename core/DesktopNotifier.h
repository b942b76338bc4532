#pragma once

#include <QString>

namespace nimbrel {

// Shows a short notice in the desktop's notification area, which goes away by itself: the platform's
// notification service behind a small interface. Where there is no such service nothing is shown, and nothing
// waits for it.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    // A notice with a one-line summary and a body (may be empty), both plain text.
    virtual void notify(const QString &summary, const QString &body) = 0;
};

} // namespace nimbrel
