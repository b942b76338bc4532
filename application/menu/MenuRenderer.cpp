#include "application/menu/MenuRenderer.h"

#include "application/menu/MenuLayout.h"
#include "application/menu/MenuText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QWidgetAction>
#include <qpa/qplatformmenu.h>

namespace nimbrel {

namespace {

constexpr int menuLeadingInset = 14;
constexpr const char *mixedProperty = "nimbrelMixed";

// A short horizontal bar in the menu's text colour, the size of a small icon.
QIcon dashIcon()
{
    const int side = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QApplication::palette().color(QPalette::Active, QPalette::Text));
    const qreal width = side * 0.6;
    const qreal height = std::max<qreal>(2.0, side / 8.0);
    painter.drawRoundedRect(QRectF((side - width) / 2, (side - height) / 2, width, height), height / 2, height / 2);
    painter.end();
    return QIcon(pixmap);
}

QWidget *headerView(const MenuLine &line)
{
    auto *view = new QWidget;
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(menuLeadingInset, 3, menuLeadingInset, 3);
    layout->setSpacing(12);

    auto *name = new QLabel(view);
    name->setTextFormat(Qt::PlainText);
    name->setText(line.title);
    // The header is a disabled line, yet its name reads in the normal text colour.
    QPalette namePalette = name->palette();
    namePalette.setColor(QPalette::Disabled, QPalette::WindowText,
                         namePalette.color(QPalette::Active, QPalette::WindowText));
    name->setPalette(namePalette);
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);

    auto *version = new QLabel(view);
    version->setTextFormat(Qt::PlainText);
    version->setText(line.detail);
    QFont versionFont = version->font();
    versionFont.setPointSizeF(versionFont.pointSizeF() * 11.0 / 13.0);
    version->setFont(versionFont);
    version->setForegroundRole(QPalette::PlaceholderText);
    version->setObjectName(QStringLiteral("version"));

    layout->addWidget(name);
    layout->addStretch(1);
    layout->addWidget(version);
    return view;
}

QString headerText(const MenuLine &line)
{
    return line.detail.isEmpty() ? line.title : line.title + u' ' + line.detail;
}

QAction *headerAction(QMenu &menu, const MenuLine &line)
{
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(headerView(line));
    // Panels drawing the menu over D-Bus see only the text.
    action->setText(MenuText::forQMenu(headerText(line)));
    action->setEnabled(false);
    return action;
}

// Where the menu is exported over D-Bus, Qt copies each action's text into the item a panel reads, and
// does so again whenever the action changes. That item gets the text a panel shows as typed.
void exportTitle(QMenu &menu, QAction *action, const QString &title)
{
    const auto write = [&menu, action, title] {
        QPlatformMenu *exported = menu.platformMenu();
        QPlatformMenuItem *item = exported ? exported->menuItemForTag(reinterpret_cast<quintptr>(action)) : nullptr;
        if (!item)
            return;
        item->setText(MenuText::forDBusMenu(title));
        exported->syncMenuItem(item);
    };
    write();
    QObject::connect(action, &QAction::changed, &menu, write);
}

void addLines(QMenu &menu, const QList<MenuLine> &lines, const MenuRenderer::Handler &chosen, QIcon &dash)
{
    for (const MenuLine &line : lines) {
        switch (line.kind) {
        case MenuLine::Kind::separator:
            menu.addSeparator();
            continue;
        case MenuLine::Kind::header: {
            QAction *header = headerAction(menu, line);
            menu.addAction(header);
            exportTitle(menu, header, headerText(line));
            continue;
        }
        case MenuLine::Kind::item:
        case MenuLine::Kind::note:
            break;
        }
        if (!line.children.isEmpty()) {
            QMenu *submenu = menu.addMenu(MenuText::forQMenu(line.title));
            exportTitle(menu, submenu->menuAction(), line.title);
            addLines(*submenu, line.children, chosen, dash);
            continue;
        }
        QAction *action = menu.addAction(MenuText::forQMenu(line.title));
        action->setEnabled(line.enabled);
        if (!line.shortcut.isEmpty())
            action->setShortcut(QKeySequence(line.shortcut, QKeySequence::PortableText));
        if (line.action == MenuLine::Action::selectPreset) {
            if (line.state == MenuLine::State::mixed) {
                if (dash.isNull())
                    dash = dashIcon();
                action->setIcon(dash);
                action->setIconVisibleInMenu(true);
                action->setProperty(mixedProperty, true);
            } else if (line.state == MenuLine::State::on) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            // Off stays a plain action: styles draw an empty box for an unchecked checkable one.
        }
        if (line.enabled && line.action != MenuLine::Action::none) {
            QObject::connect(action, &QAction::triggered, &menu, [chosen, line] { chosen(line); });
        }
        exportTitle(menu, action, line.title);
    }
}

// The heights of the rendered menu's lines, read from its first line of each kind.
MenuLayout::LineHeights measure(const QMenu &menu)
{
    MenuLayout::LineHeights heights;
    for (QAction *action : menu.actions()) {
        int &height = qobject_cast<QWidgetAction *>(action) ? heights.header
                      : action->isSeparator()               ? heights.separator
                                                            : heights.item;
        if (height == 0)
            height = menu.actionGeometry(action).height();
    }
    const QStyle *style = menu.style();
    const int frame = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu) +
                      style->pixelMetric(QStyle::PM_MenuVMargin, nullptr, &menu);
    heights.frame = 2 * frame + menu.contentsMargins().top() + menu.contentsMargins().bottom();
    return heights;
}

// Drops the menu's lines, and the submenus of the last rendering with them.
void clear(QMenu &menu)
{
    for (QMenu *submenu : menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    menu.clear();
}

} // namespace

void MenuRenderer::render(QMenu &menu, const QList<MenuLine> &lines, const Handler &chosen, int availableHeight)
{
    clear(menu);
    QIcon dash;
    addLines(menu, lines, chosen, dash);
    if (MenuLayout::choose(lines, measure(menu), availableHeight) == MenuLayout::Layout::flat)
        return;
    clear(menu);
    addLines(menu, MenuLayout::withSubmenus(lines), chosen, dash);
}

MenuLine::State MenuRenderer::stateOf(const QAction &action)
{
    if (action.property(mixedProperty).toBool())
        return MenuLine::State::mixed;
    return action.isChecked() ? MenuLine::State::on : MenuLine::State::off;
}

} // namespace nimbrel
