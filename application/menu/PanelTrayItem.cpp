#include "application/menu/PanelTrayItem.h"

#include "application/menu/MenuLabel.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QBuffer>
#include <QCursor>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <QtEndian>

namespace nimbrel {

namespace {

// The sizes of the icon's pictures, for panels that take pictures rather than the theme's icon.
constexpr int iconSizes[] = {16, 22, 24, 32, 48};

QList<PanelItem::Pixmap> pixmapsOf(const QIcon &icon)
{
    QList<PanelItem::Pixmap> pixmaps;
    for (const int size : iconSizes) {
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        QByteArray argb(qsizetype(image.width()) * image.height() * 4, Qt::Uninitialized);
        auto *out = reinterpret_cast<quint32 *>(argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append({image.width(), image.height(), argb});
    }
    return pixmaps;
}

// The shortcut's keys as panels name them: the modifiers first, then the key.
QList<QStringList> keysOf(const QKeySequence &sequence)
{
    QList<QStringList> keys;
    for (int i = 0; i < sequence.count(); ++i) {
        const QKeyCombination combination = sequence[i];
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        QStringList key;
        for (const auto &[modifier, name] :
             {std::pair{Qt::ControlModifier, "Control"}, std::pair{Qt::AltModifier, "Alt"},
              std::pair{Qt::ShiftModifier, "Shift"}, std::pair{Qt::MetaModifier, "Super"}}) {
            if (modifiers & modifier)
                key.append(QLatin1StringView(name));
        }
        key.append(QKeySequence(combination.key()).toString(QKeySequence::PortableText));
        keys.append(key);
    }
    return keys;
}

} // namespace

PanelTrayItem::PanelTrayItem(QMenu &menu, const QIcon &icon, std::unique_ptr<PanelItem> item, QObject *parent)
    : TrayItem(parent), m_menu(menu), m_item(std::move(item))
{
    m_item->setHandlers({
        // A panel's opening is the menu's: what is connected to it brings the menu up to date, and the panel gets
        // the result before it draws.
        [this] {
            Q_EMIT m_menu.aboutToShow();
            update();
        },
        [this](int id) { choose(id); },
        [this] { Q_EMIT m_menu.aboutToHide(); },
        [this](int x, int y) { Q_EMIT activated(x || y ? QPoint(x, y) : QCursor::pos()); },
    });
    m_item->setIcon(icon.name(), pixmapsOf(icon));
    m_menu.installEventFilter(this);
    update();
}

PanelTrayItem::~PanelTrayItem() = default;

void PanelTrayItem::setToolTip(const QString &text)
{
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    // All of it as the title, which panels show as plain text: the description may be read as markup, and the
    // connections' names in the text are not.
    m_item->setToolTip(text, QString());
}

bool PanelTrayItem::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        m_changed = true;
        if (!m_updateQueued) {
            m_updateQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_updateQueued = false;
                update();
            });
        }
        break;
    default:
        break;
    }
    return TrayItem::eventFilter(watched, event);
}

void PanelTrayItem::update()
{
    if (!m_changed)
        return;
    m_changed = false;
    m_actions.clear();
    QList<PanelMenuEntry> entries = entriesOf(m_menu);
    // Only the actions handed over keep their ids.
    m_ids.removeIf([this](const QHash<QAction *, int>::iterator id) { return !m_actions.contains(id.value()); });
    m_item->setMenu(std::move(entries));
}

QList<PanelMenuEntry> PanelTrayItem::entriesOf(const QMenu &menu)
{
    QList<PanelMenuEntry> entries;
    for (QAction *action : menu.actions()) {
        PanelMenuEntry entry;
        entry.id = idOf(action);
        entry.visible = action->isVisible();
        if (action->isSeparator()) {
            entry.separator = true;
            entries.append(entry);
            continue;
        }
        entry.label = MenuLabel::forPanel(action->text());
        entry.enabled = action->isEnabled();
        if (action->isCheckable()) {
            const QActionGroup *group = action->actionGroup();
            entry.toggle =
                group && group->isExclusive() ? PanelMenuEntry::Toggle::radio : PanelMenuEntry::Toggle::checkmark;
            entry.checked = action->isChecked();
        }
        if (!action->icon().isNull() && action->isIconVisibleInMenu())
            entry.iconPng = pngOf(action->icon());
        entry.shortcut = keysOf(action->shortcut());
        if (QMenu *submenu = action->menu()) {
            submenu->installEventFilter(this);
            entry.submenu = true;
            entry.children = entriesOf(*submenu);
        }
        entries.append(entry);
    }
    return entries;
}

int PanelTrayItem::idOf(QAction *action)
{
    auto known = m_ids.find(action);
    if (known == m_ids.end())
        known = m_ids.insert(action, ++m_lastId);
    m_actions.insert(known.value(), action);
    return known.value();
}

void PanelTrayItem::choose(int id)
{
    // The menu as the panel shows it: a change not handed over yet is not chosen blindly.
    QAction *action = m_actions.value(id);
    if (action && action->isEnabled() && !action->menu())
        action->trigger();
}

const QByteArray &PanelTrayItem::pngOf(const QIcon &icon)
{
    const qint64 key = icon.cacheKey();
    auto known = m_pngs.find(key);
    if (known == m_pngs.end()) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        icon.pixmap(16, 16).save(&buffer, "PNG");
        // A few icons at most; kept for as long as the item lives.
        if (m_pngs.size() >= 16)
            m_pngs.clear();
        known = m_pngs.insert(key, buffer.data());
    }
    return known.value();
}

} // namespace nimbrel
