#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

namespace nimbrel {

// The tray icon whose menu is the application's QMenu: docked into an X system tray and drawn by Qt, or drawn by a
// panel that hosts StatusNotifierItems. Either way the menu's aboutToShow and aboutToHide come as the menu opens
// and closes.
class TrayItem : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The tooltip; the same text again changes nothing.
    virtual void setToolTip(const QString &text) = 0;
    // Where the icon is on the screen; empty where the panel does not say.
    virtual QRect geometry() const = 0;

Q_SIGNALS:
    // A left click on the icon: the menu is to be drawn by Nimbrel, near the pointer.
    void activated(QPoint pointer);
};

} // namespace nimbrel
