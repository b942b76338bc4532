#include "application/tray/TrayAvailability.h"

namespace nimbrel {

TrayAvailability::TrayAvailability(QDBusConnection bus, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_statusNotifier(std::move(bus), timeout)
{
    connect(&m_statusNotifier, &StatusNotifierWatch::hostRegisteredChanged, this, &TrayAvailability::update);
    connect(&m_xembed, &XEmbedTrayWatch::trayAppeared, this, &TrayAvailability::update);
}

void TrayAvailability::start()
{
    m_xembed.start();
    m_statusNotifier.start();
    update();
}

void TrayAvailability::update()
{
    // An X tray is enough: where a host registers too, Qt picks the StatusNotifierItem when the icon is made.
    const std::optional<bool> host = m_statusNotifier.hostRegistered();
    State state = State::unknown;
    if (m_xembed.trayPresent() || host == true)
        state = State::present;
    else if (host == false)
        state = State::absent;
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace nimbrel
