#pragma once

#include "core/PanelMenuEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace nimbrel {

// A tray icon that the desktop's panel draws, with the menu the panel draws for it. Calls come in on the thread
// that made it.
class PanelItem
{
public:
    // A picture of the icon in one size: ARGB32 pixels, each in network byte order, row by row.
    struct Pixmap
    {
        int width = 0;
        int height = 0;
        QByteArray argb;

        bool operator==(const Pixmap &) const = default;
    };

    struct Handlers
    {
        // The panel is about to show the menu: the handler brings it up to date (setMenu) before the panel goes on.
        std::function<void()> menuAboutToShow;
        // An enabled entry of the menu was chosen; the panel is answered once the handler returns.
        std::function<void(int id)> chosen;
        // The panel closed the menu.
        std::function<void()> menuClosed;
        // The icon was clicked, or the panel asks the item to show its menu itself: at that point of the screen
        // (0, 0 when the panel does not know).
        std::function<void(int x, int y)> activated;
    };

    virtual ~PanelItem() = default;

    virtual void setHandlers(Handlers handlers) = 0;
    // The menu's entries; a menu equal to the last one changes nothing.
    virtual void setMenu(QList<PanelMenuEntry> entries) = 0;
    // The icon by its name in the icon theme (empty: none), and its pictures for panels that take those.
    virtual void setIcon(const QString &themeName, QList<Pixmap> pixmaps) = 0;
    // The tooltip: its title and, below it, a description (may be empty).
    virtual void setToolTip(const QString &title, const QString &description) = 0;
};

} // namespace nimbrel
