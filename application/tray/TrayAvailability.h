#pragma once

#include "application/tray/StatusNotifierWatch.h"
#include "application/tray/XEmbedTrayWatch.h"

#include <QObject>

namespace nimbrel {

// Whether the desktop has a system tray that Nimbrel's icon can go into: a StatusNotifierItem host on the session
// bus, or an X system tray. Qt decides how to export a QSystemTrayIcon once, when the first one is made, and keeps
// that for the life of the process; so the icon is made only once this reports a tray, and the answer must not
// come from Qt. Nothing here waits: the X check is two quick round trips, the D-Bus one an asynchronous call with
// a short timeout.
class TrayAvailability : public QObject
{
    Q_OBJECT

public:
    enum class State {
        unknown, // before the first answer
        absent,
        present,
    };

    explicit TrayAvailability(QDBusConnection bus = QDBusConnection::sessionBus(),
                              std::chrono::milliseconds timeout = StatusNotifierWatch::defaultTimeout,
                              QObject *parent = nullptr);

    // Looks now and keeps watching. An X tray is known at once; a StatusNotifierItem host once the bus answers.
    void start();

    State state() const { return m_state; }

Q_SIGNALS:
    // The first answer, and every change after it.
    void stateChanged(nimbrel::TrayAvailability::State state);

private:
    void update();

    StatusNotifierWatch m_statusNotifier;
    XEmbedTrayWatch m_xembed;
    State m_state = State::unknown;
};

} // namespace nimbrel
