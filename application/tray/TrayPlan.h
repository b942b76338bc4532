#pragma once

#include <optional>

namespace nimbrel {

// What to do with the tray icon and the no-tray window when the desktop's trays change. The first icon is made once
// the trays are known: Nimbrel's own StatusNotifierItem when a host is registered then, else Qt's QSystemTrayIcon
// docked into an X system tray (XEmbed). Qt decides how it exports a QSystemTrayIcon once per process, and a panel
// restarting takes its X tray away for a moment: the icon stays of its kind, and a new process decides again.
namespace TrayPlan {

// The trays the desktop has now.
struct Trays
{
    // Empty until the session bus has answered.
    std::optional<bool> statusNotifierHost;
    bool xembed = false;

    bool operator==(const Trays &) const = default;
};

// How the icon that exists was exported.
enum class Icon {
    none, // not made yet
    statusNotifier,
    xembed,
};

enum class IconStep {
    keep,
    // Make the first icon.
    make,
    // The icon's kind of tray is gone and the other kind is there: start Nimbrel anew, so that Qt decides again.
    restart,
};

struct Step
{
    // Whether the no-tray window is to be shown; empty while the trays are not known yet.
    std::optional<bool> window;
    IconStep icon = IconStep::keep;

    bool operator==(const Step &) const = default;
};

// The kind a new icon gets with these trays: a StatusNotifierItem wherever a host is registered.
Icon kindFor(const Trays &trays);

// Nothing is decided before the bus has answered. The window shows while there is no tray at all, whichever icon
// exists. An icon whose kind of tray remains stays,
// also when the other kind appears beside it: Qt shows it again by itself when such a tray returns.
Step next(const Trays &trays, Icon icon);

} // namespace TrayPlan

} // namespace nimbrel
