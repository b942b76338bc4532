#pragma once

#include <QProxyStyle>

class QAction;

namespace nimbrel {

// Draws the menu's title lines (a connection's name and the DNS it uses) in the normal text colour, where the style
// would grey them out as disabled: they are not to be chosen, yet are what the menu is read for. Everything else is
// drawn as the application's style draws it. A title line stays a disabled action, so that it can neither be chosen
// nor highlighted.
class MenuTitleStyle : public QProxyStyle
{
public:
    MenuTitleStyle();

    static void markAsTitle(QAction &action, bool title);
    static bool isTitle(const QAction &action);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace nimbrel
