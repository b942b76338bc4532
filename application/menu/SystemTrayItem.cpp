#include "application/menu/SystemTrayItem.h"

#include <QCursor>
#include <QMenu>

namespace nimbrel {

SystemTrayItem::SystemTrayItem(QMenu &menu, const QIcon &icon, QObject *parent) : TrayItem(parent)
{
    m_icon.setIcon(icon);
    m_icon.setContextMenu(&menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT activated(QCursor::pos());
    });
    m_icon.show();
}

void SystemTrayItem::setToolTip(const QString &text)
{
    if (m_icon.toolTip() != text)
        m_icon.setToolTip(text);
}

} // namespace nimbrel
