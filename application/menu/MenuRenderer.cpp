/*
 * Turns a list of MenuLine into the actions of a QMenu and passes a triggered line to the handler.
 * A rendering picks the flat or the submenu layout from the probed heights, then does as little as
 * it can: leave the actions alone, set them in place, or clear and build anew. m_actions and
 * m_rendered run in parallel, depth first, with a submenu's title before its children. build fills
 * them, update walks them in the same order, and a triggered action finds its line by that index.
 */
#include "application/menu/MenuRenderer.h"

#include "application/menu/MenuLabel.h"
#include "application/menu/MenuLayout.h"
#include "application/menu/MenuTitleStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QWidgetAction>
#include <algorithm>

namespace nimbrel {

namespace {

constexpr int menuLeadingInset = 14;
// Dynamic property marking an action that shows the dash: setUp writes it, stateOf reads it back.
constexpr const char *mixedProperty = "nimbrelMixed";

// A short horizontal bar in the menu's text colour, the size of a small icon.
QIcon dashIcon()
{
    const int side = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    // Twice the pixels at a ratio of 2, so the painting below still counts in logical units. With
    // a side of 16 the pixmap is 32 by 32 and the bar 9.6 by 2, placed at (3.2, 7).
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

// Builds the view without a parent; the QWidgetAction it is given to takes ownership. The labels'
// object names matter: update finds them by name to change their text in place.
QWidget *headerView(const MenuLine &line)
{
    auto *view = new QWidget;
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(menuLeadingInset, 3, menuLeadingInset, 3);
    layout->setSpacing(12);

    auto *name = new QLabel(view);
    name->setTextFormat(Qt::PlainText);
    name->setText(line.title);
    name->setObjectName(QStringLiteral("name"));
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
    // Scales with the menu font: 13 points become 11.
    versionFont.setPointSizeF(versionFont.pointSizeF() * 11.0 / 13.0);
    version->setFont(versionFont);
    version->setForegroundRole(QPalette::PlaceholderText);
    version->setObjectName(QStringLiteral("version"));

    layout->addWidget(name);
    layout->addStretch(1);
    layout->addWidget(version);
    return view;
}

// "Nimbrel" with detail "0.0" gives "Nimbrel 0.0"; an empty detail leaves no trailing space.
QString headerText(const MenuLine &line)
{
    return line.detail.isEmpty() ? line.title : line.title + u' ' + line.detail;
}

// Sets the text an action shows: the title as typed, where Qt draws it and where a panel does (PanelTrayItem).
void setTitle(QAction &action, const QString &title)
{
    action.setText(MenuLabel::forQMenu(title));
}

// A line that names what is below it, and is not to be chosen.
bool isTitle(const MenuLine &line)
{
    // A connection's line counts as a title only in the flat layout: withSubmenus enables it,
    // since it then opens something.
    return line.kind == MenuLine::Kind::item && !line.enabled && line.action == MenuLine::Action::none;
}

// Whether two lists of lines show the same, down to their submenus.
bool sameLines(const QList<MenuLine> &a, const QList<MenuLine> &b)
{
    return std::ranges::equal(a, b, [](const MenuLine &x, const MenuLine &y) {
        return x.kind == y.kind && x.title == y.title && x.detail == y.detail && x.enabled == y.enabled &&
               x.state == y.state && x.action == y.action && x.shortcut == y.shortcut && x.selection == y.selection &&
               sameLines(x.children, y.children);
    });
}

} // namespace

MenuRenderer::MenuRenderer(QMenu &menu, Handler chosen)
    : m_menu(menu), m_chosen(std::move(chosen)), m_style(std::make_unique<MenuTitleStyle>()), m_probe([] {
          // A sample header for the probe, which takes only its height.
          MenuLine header;
          header.kind = MenuLine::Kind::header;
          header.title = QStringLiteral("Nimbrel");
          header.detail = QStringLiteral("0.0");
          return headerView(header);
      })
{
    m_menu.setStyle(m_style.get());
}

// A widget does not own the style set on it, and m_style goes with the renderer, so the menu and
// its submenus at any depth must let go of it first.
MenuRenderer::~MenuRenderer()
{
    // The menu may outlive the renderer; it goes back to the application's style.
    for (QMenu *submenu : m_menu.findChildren<QMenu *>())
        submenu->setStyle(nullptr);
    m_menu.setStyle(nullptr);
}

// Writes the structure as a string, one letter a line, with a submenu in parentheses: a header, a
// separator and a title opening two presets give "hsa(aa)", the same lines flat "hsaaa". Items and
// notes share a letter because both are plain actions, so one can be turned into the other in
// place.
QString MenuRenderer::shapeOf(const QList<MenuLine> &lines)
{
    QString shape;
    for (const MenuLine &line : lines) {
        switch (line.kind) {
        case MenuLine::Kind::separator:
            shape += u's';
            break;
        case MenuLine::Kind::header:
            shape += u'h';
            break;
        case MenuLine::Kind::item:
        case MenuLine::Kind::note:
            shape += u'a';
            if (!line.children.isEmpty())
                shape += u'(' + shapeOf(line.children) + u')';
            break;
        }
    }
    return shape;
}

void MenuRenderer::render(const QList<MenuLine> &lines, int availableHeight)
{
    const MenuLayout::LineHeights heights = m_probe.heights(m_menu);
    const bool flat = MenuLayout::choose(lines, heights, availableHeight) == MenuLayout::Layout::flat;
    // Only a submenu puts a parenthesis in the shape. A list without presets has none even in the
    // submenu layout and so counts as flat here, which costs no more than an update in place.
    const bool wasFlat = !m_shape.contains(u'(');
    if (sameLines(lines, m_given) && flat == wasFlat && !m_actions.isEmpty())
        return;
    // Kept as given, before any nesting, because the next call compares its own lines in that
    // form.
    m_given = lines;
    const QList<MenuLine> shown = flat ? lines : MenuLayout::withSubmenus(lines);
    const QString shape = shapeOf(shown);
    // An equal shape means the actions match the new lines index for index. A null pointer means
    // an action was deleted elsewhere, and then everything is built again.
    const bool reusable =
        shape == m_shape && std::ranges::none_of(m_actions, [](const QPointer<QAction> &action) { return !action; });
    if (reusable) {
        qsizetype next = 0;
        update(shown, next);
        return;
    }
    clear();
    build(m_menu, shown);
    m_shape = shape;
}

// QMenu::clear deletes the actions the menu owns, but a submenu's action belongs to the submenu,
// so submenus are deleted separately, once control is back in the event loop. m_given is left
// alone: render has already set it to the new lines.
void MenuRenderer::clear()
{
    // The submenus of the last rendering go with their lines.
    for (QMenu *submenu : m_menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    m_menu.clear();
    m_actions.clear();
    m_rendered.clear();
    m_shape.clear();
}

void MenuRenderer::build(QMenu &menu, const QList<MenuLine> &lines)
{
    for (const MenuLine &line : lines) {
        // Taken before anything is appended. Each line adds one entry to both lists before its
        // children are built: a title with two presets, then a further item, get 0, 1, 2 and 3.
        const qsizetype index = m_actions.size();
        m_rendered.append(line);
        switch (line.kind) {
        case MenuLine::Kind::separator:
            m_actions.append(menu.addSeparator());
            continue;
        case MenuLine::Kind::header: {
            auto *header = new QWidgetAction(&menu);
            header->setDefaultWidget(headerView(line));
            // Panels drawing the menu over D-Bus see only the text.
            setTitle(*header, headerText(line));
            header->setEnabled(false);
            menu.addAction(header);
            m_actions.append(header);
            continue;
        }
        case MenuLine::Kind::item:
        case MenuLine::Kind::note:
            break;
        }
        if (!line.children.isEmpty()) {
            QMenu *submenu = menu.addMenu(QString());
            // A style set on a widget does not pass to its children, so each submenu is given it
            // too.
            submenu->setStyle(m_style.get());
            QAction *opens = submenu->menuAction();
            setTitle(*opens, line.title);
            m_actions.append(opens);
            build(*submenu, line.children);
            continue;
        }
        QAction *action = menu.addAction(QString());
        setUp(*action, line);
        m_actions.append(action);
        // Reads the line when triggered: a line set in place keeps its action.
        QObject::connect(action, &QAction::triggered, &m_context, [this, index] {
            // A copy, so that a rendering started by the handler cannot change the line while it
            // is in use. An index past the end yields a default line, which is disabled and does
            // nothing.
            const MenuLine chosen = m_rendered.value(index);
            if (chosen.enabled && chosen.action != MenuLine::Action::none)
                m_chosen(chosen);
        });
    }
}

// Requires lines of the same shape as the last build, with every action alive, as render checks
// beforehand. The index is passed by reference so that the count runs on through submenus and back
// out.
void MenuRenderer::update(const QList<MenuLine> &lines, qsizetype &next)
{
    for (const MenuLine &line : lines) {
        const qsizetype index = next++;
        QAction &action = *m_actions.at(index);
        m_rendered[index] = line;
        switch (line.kind) {
        case MenuLine::Kind::separator:
            continue;
        case MenuLine::Kind::header:
            if (auto *header = qobject_cast<QWidgetAction *>(&action); header && header->defaultWidget()) {
                if (auto *name = header->defaultWidget()->findChild<QLabel *>(QStringLiteral("name")))
                    name->setText(line.title);
                if (auto *version = header->defaultWidget()->findChild<QLabel *>(QStringLiteral("version")))
                    version->setText(line.detail);
            }
            setTitle(action, headerText(line));
            continue;
        case MenuLine::Kind::item:
        case MenuLine::Kind::note:
            break;
        }
        if (!line.children.isEmpty()) {
            setTitle(action, line.title);
            action.setEnabled(line.enabled);
            update(line.children, next);
            continue;
        }
        setUp(action, line);
    }
}

// Serves new and reused actions alike, so each property is also reset: a reused action may still
// carry the mark, shortcut or icon of the line it showed before.
void MenuRenderer::setUp(QAction &action, const MenuLine &line)
{
    setTitle(action, line.title);
    action.setEnabled(line.enabled);
    MenuTitleStyle::markAsTitle(action, isTitle(line));
    const QKeySequence shortcut =
        line.shortcut.isEmpty() ? QKeySequence() : QKeySequence(line.shortcut, QKeySequence::PortableText);
    if (action.shortcut() != shortcut)
        action.setShortcut(shortcut);

    const bool selects = line.action == MenuLine::Action::selectPreset;
    const bool mixed = selects && line.state == MenuLine::State::mixed;
    // The icon is touched only when the mark changes; a new action lacks the property, which reads
    // as false.
    if (action.property(mixedProperty).toBool() != mixed) {
        action.setProperty(mixedProperty, mixed);
        action.setIcon(mixed ? dash() : QIcon());
        action.setIconVisibleInMenu(mixed);
    }
    // Off is a plain action: styles draw an empty box for an unchecked checkable one.
    const bool on = selects && line.state == MenuLine::State::on;
    if (on) {
        // Checkable comes first, since a check mark counts only on a checkable action; the other
        // branch undoes the two in reverse.
        action.setCheckable(true);
        action.setChecked(true);
    } else {
        action.setChecked(false);
        action.setCheckable(false);
    }
}

const QIcon &MenuRenderer::dash()
{
    // Drawn when a mixed line first needs it, then shared by all of them.
    if (m_dash.isNull())
        m_dash = dashIcon();
    return m_dash;
}

MenuLine::State MenuRenderer::stateOf(const QAction &action)
{
    // The property is asked first: setUp leaves a mixed action unchecked, so isChecked alone would
    // report it as off.
    if (action.property(mixedProperty).toBool())
        return MenuLine::State::mixed;
    return action.isChecked() ? MenuLine::State::on : MenuLine::State::off;
}

} // namespace nimbrel
