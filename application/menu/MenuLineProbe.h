#pragma once

#include "application/menu/MenuLayout.h"

#include <QHash>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace nimbrel {

// The heights of the menu's kinds of lines, measured on a small menu of one line of each kind (laid out once for
// each screen, font and style it meets), so that the menu itself need not be laid out to know its height.
class MenuLineProbe
{
public:
    // Makes the header's view, as the menu shows it.
    using HeaderView = std::function<QWidget *()>;

    explicit MenuLineProbe(HeaderView header);
    ~MenuLineProbe();

    // The heights of lines in `menu`, as its screen, font and style draw them.
    MenuLayout::LineHeights heights(const QMenu &menu);

private:
    MenuLayout::LineHeights measure(const QMenu &menu);

    HeaderView m_header;
    QHash<QString, MenuLayout::LineHeights> m_measured;
};

} // namespace nimbrel
