#include "core/PanelMenuEntry.h"

#include <algorithm>

namespace nimbrel {

bool PanelMenuEntry::operator==(const PanelMenuEntry &other) const
{
    return id == other.id && separator == other.separator && label == other.label && enabled == other.enabled &&
           visible == other.visible && toggle == other.toggle && checked == other.checked && iconPng == other.iconPng &&
           shortcut == other.shortcut && submenu == other.submenu && std::ranges::equal(children, other.children);
}

} // namespace nimbrel
