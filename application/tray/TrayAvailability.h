#pragma once

#include "application/tray/StatusNotifierWatch.h"
#include "application/tray/TrayPlan.h"
#include "application/tray/XEmbedTrayWatch.h"

#include <QObject>

namespace nimbrel {

// Which system trays the desktop has for Nimbrel's icon: a StatusNotifierItem host on the session bus, an X system
// tray, both or none, followed as they come and go. The answer must not come from Qt, which decides how to export
// the icon once (TrayPlan). Nothing here waits: the X check is a few quick round trips, the D-Bus one an
// asynchronous call with a short timeout.
class TrayAvailability : public QObject
{
    Q_OBJECT

public:
    explicit TrayAvailability(QDBusConnection bus = QDBusConnection::sessionBus(),
                              std::chrono::milliseconds timeout = StatusNotifierWatch::defaultTimeout,
                              QObject *parent = nullptr);

    // Looks now and keeps watching. An X tray is known at once; a StatusNotifierItem host once the bus answers.
    void start();

    TrayPlan::Trays trays() const { return m_trays; }

    // How Qt exports an icon made now: as a StatusNotifierItem if a host answers that it is there (asked again,
    // waiting, as Qt asks), else docked into an X tray. The two may disagree with trays() for a moment while a panel
    // starts or ends.
    TrayPlan::Icon kindMadeNow() const;

Q_SIGNALS:
    // The first look, and every change after it.
    void traysChanged(const nimbrel::TrayPlan::Trays &trays);

private:
    void update();

    StatusNotifierWatch m_statusNotifier;
    XEmbedTrayWatch m_xembed;
    TrayPlan::Trays m_trays;
    bool m_started = false;
};

} // namespace nimbrel
