#pragma once

#include "application/menu/MenuLine.h"
#include "application/menu/MenuLineProbe.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace nimbrel {

class MenuTitleStyle;

// Renders menu lines into a QMenu. Each enabled line calls `chosen` with the line when triggered.
//
// A rendering of the same lines as the last one changes nothing. Lines of the same shape as the last ones (the same
// kinds of lines, in the same submenus) keep their actions, whose texts, marks and icons are set in place: a menu
// exported over D-Bus then keeps its item ids, and a panel fetches only what changed. Other lines are made anew.
//
// The three states must survive both ways a menu reaches the screen: drawn by Qt, or exported over the
// D-Bus menu protocol to a panel. A check is a checked checkable action, no mark a plain action (styles draw
// an empty box for an unchecked checkable one); the dash of a partial match is an
// icon made from a pixmap (D-Bus menus carry only on/off toggles, but they do carry icon data); the header
// shows two labels where Qt draws, and its text reads "Nimbrel <version>" where a panel draws. A disabled line
// without an action (a connection's title line) is drawn in the normal text colour where Qt draws it, and stays
// disabled, so that it cannot be chosen.
class MenuRenderer
{
public:
    using Handler = std::function<void(const MenuLine &line)>;

    // The menu outlives the renderer.
    MenuRenderer(QMenu &menu, Handler chosen);
    ~MenuRenderer();
    MenuRenderer(const MenuRenderer &) = delete;
    MenuRenderer &operator=(const MenuRenderer &) = delete;

    // When the flat menu is taller than availableHeight, each connection's presets go into a submenu of its
    // title line (MenuLayout).
    void render(const QList<MenuLine> &lines, int availableHeight);

    // How the renderer shows a line's state; tests of the rendered menu read it back with this.
    static MenuLine::State stateOf(const QAction &action);

private:
    // What decides whether a line can keep its action: its kind and the submenu it opens.
    static QString shapeOf(const QList<MenuLine> &lines);
    void build(QMenu &menu, const QList<MenuLine> &lines);
    void update(const QList<MenuLine> &lines, qsizetype &next);
    void setUp(QAction &action, const MenuLine &line);
    void clear();
    const QIcon &dash();

    QMenu &m_menu;
    Handler m_chosen;
    std::unique_ptr<MenuTitleStyle> m_style;
    MenuLineProbe m_probe;
    QList<MenuLine> m_given;            // the lines last given, before the layout
    int m_givenHeight = -1;             // and the height they were given for
    QString m_shape;                    // the shape of the lines rendered
    QList<QPointer<QAction>> m_actions; // an action per line rendered, depth first; none for separators
    QList<MenuLine> m_rendered;         // the lines rendered, depth first, as m_actions
    QIcon m_dash;
    QObject m_context; // what the actions' handlers are connected through: they go with the renderer
};

} // namespace nimbrel
