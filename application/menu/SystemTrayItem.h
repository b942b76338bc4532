#pragma once

#include "application/menu/TrayItem.h"

#include <QIcon>
#include <QSystemTrayIcon>

class QMenu;

namespace nimbrel {

// The icon as Qt makes it: docked into an X system tray (XEmbed), Qt drawing its menu.
class SystemTrayItem final : public TrayItem
{
    Q_OBJECT

public:
    // The menu outlives the item.
    SystemTrayItem(QMenu &menu, const QIcon &icon, QObject *parent = nullptr);

    void setToolTip(const QString &text) override;
    QRect geometry() const override { return m_icon.geometry(); }

private:
    QSystemTrayIcon m_icon;
};

} // namespace nimbrel
