#pragma once

#include "application/menu/TrayItem.h"
#include "core/PanelItem.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <memory>

class QAction;
class QMenu;

namespace nimbrel {

// The icon as a panel draws it, with the menu's actions handed to the panel as entries. Each action keeps its entry's
// id for as long as it lives, so that a panel fetches only what changed; a change to the menu's actions reaches the
// panel at the next turn of the event loop, or at once when the panel is about to show the menu.
class PanelTrayItem final : public TrayItem
{
    Q_OBJECT

public:
    // The menu outlives the item.
    PanelTrayItem(QMenu &menu, const QIcon &icon, std::unique_ptr<PanelItem> item, QObject *parent = nullptr);
    ~PanelTrayItem() override;

    void setToolTip(const QString &text) override;
    QRect geometry() const override { return {}; }

    // The entries the menu's actions make, with their ids as given out so far.
    QList<PanelMenuEntry> entriesOf(const QMenu &menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hands the menu to the panel when its actions changed.
    void update();
    void choose(int id);
    int idOf(QAction *action);
    const QByteArray &pngOf(const QIcon &icon);

    QMenu &m_menu;
    std::unique_ptr<PanelItem> m_item;
    QString m_toolTip;
    bool m_changed = true;
    bool m_updateQueued = false;
    int m_lastId = 0;
    QHash<QAction *, int> m_ids;             // of the actions last handed over
    QHash<int, QPointer<QAction>> m_actions; // the same, by id
    QHash<qint64, QByteArray> m_pngs;        // the icons' pictures by QIcon::cacheKey()
};

} // namespace nimbrel
