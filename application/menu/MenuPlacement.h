#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the tray menu opens when a click on the icon opens it, as a pure rule.
namespace nimbrel::MenuPlacement {

// The top-left corner for a menu of this size: at the icon, where the tray tells where its icon is (an XEmbed
// tray does): below it on a panel at the screen's top, above it elsewhere, its left edge at the icon's and kept
// on the screen. Where the tray tells nothing (a StatusNotifierItem host), at the pointer, as the panel itself
// does with the menus it draws.
QPoint topLeft(const QRect &icon, const QSize &menu, const QRect &screen, const QPoint &pointer);

} // namespace nimbrel::MenuPlacement
