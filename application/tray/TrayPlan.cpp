#include "application/tray/TrayPlan.h"

namespace nimbrel::TrayPlan {

Icon kindFor(const Trays &trays)
{
    if (trays.statusNotifierHost == true)
        return Icon::statusNotifier;
    return trays.xembed ? Icon::xembed : Icon::none;
}

Step next(const Trays &trays, Icon icon)
{
    // Until the bus has answered, the kind a new icon would get is not known, nor whether there is a tray at all.
    if (!trays.statusNotifierHost.has_value())
        return {};
    const Icon available = kindFor(trays);
    if (available == Icon::none)
        return {.window = true};
    if (icon == Icon::none)
        return {.window = false, .icon = IconStep::make};
    const bool iconKindPresent = icon == Icon::statusNotifier ? trays.statusNotifierHost == true : trays.xembed;
    return {.window = false, .icon = iconKindPresent ? IconStep::keep : IconStep::restart};
}

} // namespace nimbrel::TrayPlan
