#pragma once

#include "application/menu/MenuLine.h"

#include <QList>

// Whether the menu fits the screen as one flat list, and its other form when it does not. Qt splits a menu
// taller than the screen into columns, which would leave presets without their connection's title line.
namespace nimbrel::MenuLayout {

// The heights of the menu's lines as the style draws them, and what the menu's frame adds above and below.
struct LineHeights
{
    int header = 0;
    int item = 0;
    int separator = 0;
    int frame = 0;
};

enum class Layout { flat, submenus };

// The height of the flat menu.
int flatHeight(const QList<MenuLine> &lines, const LineHeights &heights);

// Flat when the whole menu fits the available height, else submenus.
Layout choose(const QList<MenuLine> &lines, const LineHeights &heights, int availableHeight);

// The same menu with each connection's preset lines and Automatic line, and the notes among them, moved into a
// submenu under its title line, marks unchanged. The title line opens the submenu, so it is enabled, and names the
// preset its marks show ("Wi-Fi  ·  1.1.1.1, 1.0.0.1  ·  Cloudflare", "... Cloudflare (partly)"), which are out of
// sight until it opens; the lines inside lose the indent that showed them under the title.
QList<MenuLine> withSubmenus(const QList<MenuLine> &lines);

} // namespace nimbrel::MenuLayout
