/*
 * Works out the menu's corner from plain rectangles, falling back to the pointer when the icon's
 * place is unusable.
 */
#include "application/menu/MenuPlacement.h"

#include <algorithm>

namespace nimbrel::MenuPlacement {

QPoint topLeft(const QRect &icon, const QSize &menu, const QRect &screen, const QPoint &pointer)
{
    if (!icon.isValid() || !screen.isValid() || !screen.intersects(icon))
        return pointer;
    const bool below = icon.center().y() < screen.center().y();
    const int y = below ? icon.bottom() + 1 : icon.top() - menu.height();
    // On a screen 0 to 1919, a 300 wide menu at icon left 1800 moves to 1620. The inner max keeps
    // clamp's bounds in order for a menu wider than the screen.
    const int x = std::clamp(icon.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - menu.width()));
    return {x, std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - menu.height()))};
}

} // namespace nimbrel::MenuPlacement
