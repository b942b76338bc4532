#pragma once

#include "application/menu/MenuLine.h"

#include <QList>
#include <functional>

class QAction;
class QMenu;

namespace nimbrel {

// Renders menu lines into a QMenu, replacing whatever it held. Each enabled line calls `chosen` with
// the line when triggered.
//
// The three states must survive both ways a menu reaches the screen: drawn by Qt, or exported over the
// D-Bus menu protocol to a panel. A check is a checked checkable action, no mark a plain action (styles draw
// an empty box for an unchecked checkable one); the dash of a partial match is an
// icon made from a pixmap (D-Bus menus carry only on/off toggles, but they do carry icon data); the header
// shows two labels where Qt draws, and its text reads "Nimbrel <version>" where a panel draws.
class MenuRenderer
{
public:
    using Handler = std::function<void(const MenuLine &line)>;

    // When the flat menu is taller than availableHeight, each connection's presets go into a submenu of its
    // title line (MenuLayout).
    static void render(QMenu &menu, const QList<MenuLine> &lines, const Handler &chosen, int availableHeight);

    // How the renderer shows a line's state; tests of the rendered menu read it back with this.
    static MenuLine::State stateOf(const QAction &action);
};

} // namespace nimbrel
