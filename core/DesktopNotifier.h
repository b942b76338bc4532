#pragma once

#include <QString>
#include <functional>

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

    // A notice with one button: pressing it runs `invoked`, once. Where the service shows no buttons, or there is
    // no service, nothing is shown and `cannotOffer` runs instead, so that the caller can offer it another way.
    // Either may run later, from the event loop; a later notice takes the button away.
    // This default has no buttons.
    virtual void notify(const QString & /*summary*/, const QString & /*body*/, const QString & /*button*/,
                        std::function<void()> /*invoked*/, std::function<void()> cannotOffer)
    {
        cannotOffer();
    }
};

} // namespace nimbrel
