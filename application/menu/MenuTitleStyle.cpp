/*
 * Keeps the title mark as a dynamic property on the action itself and reads it back while
 * painting, to draw a disabled title as if it were enabled. A style call carries no action, so
 * drawControl finds it through the menu widget and the item's rectangle.
 */
#include "application/menu/MenuTitleStyle.h"

#include <QAction>
#include <QMenu>
#include <QStyleOptionMenuItem>

namespace nimbrel {

namespace {

constexpr const char *titleProperty = "nimbrelTitle";

} // namespace

MenuTitleStyle::MenuTitleStyle() = default;

void MenuTitleStyle::markAsTitle(QAction &action, bool title)
{
    // An unset property reads as false, so an action that was never marked gets no property when
    // title is false.
    if (isTitle(action) != title)
        action.setProperty(titleProperty, title);
}

bool MenuTitleStyle::isTitle(const QAction &action)
{
    return action.property(titleProperty).toBool();
}

void MenuTitleStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const auto *menu = qobject_cast<const QMenu *>(widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const QAction *action = element == CE_MenuItem && menu && item ? menu->actionAt(item->rect.center()) : nullptr;
    if (!action || !isTitle(*action) || action->isEnabled()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Drawn as an enabled line that the pointer is not on.
    QStyleOptionMenuItem readable(*item);
    readable.state |= State_Enabled;
    readable.state &= ~(State_Selected | State_Sunken);
    // The state flags alone do not change the palette's colour group, which text colours are taken
    // from.
    readable.palette.setCurrentColorGroup(menu->isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    QProxyStyle::drawControl(element, &readable, painter, widget);
}

} // namespace nimbrel
