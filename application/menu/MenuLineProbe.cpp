/*
 * Measures how tall a style draws each kind of menu line by laying out a throwaway menu with the
 * real menu's style, font and screen. Results are kept under a key built from those three, so a
 * lookup with a known key returns the stored heights and lays out nothing.
 */
#include "application/menu/MenuLineProbe.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QWidgetAction>

namespace nimbrel {

MenuLineProbe::MenuLineProbe(HeaderView header) : m_header(std::move(header)) {}

MenuLineProbe::~MenuLineProbe() = default;

MenuLayout::LineHeights MenuLineProbe::heights(const QMenu &menu)
{
    const QScreen *screen = menu.screen();
    // Whatever can change a line's height goes into the key, including the screen's DPI and pixel
    // ratio: rescaling the same screen leads to a new measurement. Without a screen the last part
    // stays empty.
    const QString key = QString::number(quintptr(menu.style())) + u'|' + menu.font().key() + u'|' +
                        (screen ? screen->name() + u'|' + QString::number(screen->logicalDotsPerInch()) + u'|' +
                                      QString::number(screen->devicePixelRatio())
                                : QString());
    const auto known = m_measured.constFind(key);
    if (known != m_measured.constEnd())
        return *known;
    const MenuLayout::LineHeights measured = measure(menu);
    m_measured.insert(key, measured);
    return measured;
}

MenuLayout::LineHeights MenuLineProbe::measure(const QMenu &menu)
{
    // Made for each measurement: a menu keeps the geometry of its lines until it is shown again.
    QMenu probe;
    probe.setStyle(menu.style());
    probe.setFont(menu.font());
    if (QScreen *screen = menu.screen())
        probe.setScreen(screen);
    auto *header = new QWidgetAction(&probe);
    // The action takes ownership of the view, so it goes with the probe.
    header->setDefaultWidget(m_header());
    header->setEnabled(false);
    probe.addAction(header);
    probe.addSeparator();
    probe.addAction(QStringLiteral("Probe"))->setEnabled(false);
    // Items may carry a check mark, a shortcut or an icon, and a style may make room for each; the
    // tallest variant counts as the item height.
    QAction *checked = probe.addAction(QStringLiteral("Probe"));
    checked->setCheckable(true);
    checked->setChecked(true);
    checked->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    probe.addAction(QIcon(pixmap), QStringLiteral("Probe"))->setIconVisibleInMenu(true);

    MenuLayout::LineHeights heights;
    for (QAction *action : probe.actions()) {
        int &height = qobject_cast<QWidgetAction *>(action) ? heights.header
                      : action->isSeparator()               ? heights.separator
                                                            : heights.item;
        height = std::max(height, probe.actionGeometry(action).height());
    }
    const QStyle *style = probe.style();
    const int frame = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &probe) +
                      style->pixelMetric(QStyle::PM_MenuVMargin, nullptr, &probe);
    // Panel width and margin apply above and below, hence twice: 1 and 4 give 10, plus the real
    // menu's own margins.
    heights.frame = 2 * frame + menu.contentsMargins().top() + menu.contentsMargins().bottom();
    return heights;
}

} // namespace nimbrel
