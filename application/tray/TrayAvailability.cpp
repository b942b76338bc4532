/*
 * Joins the two watches into one Trays value: a change in either runs update(), which reads both
 * and emits when the pair differs from the last one.
 */
#include "application/tray/TrayAvailability.h"

namespace nimbrel {

TrayAvailability::TrayAvailability(QDBusConnection bus, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_statusNotifier(std::move(bus), timeout)
{
    connect(&m_statusNotifier, &StatusNotifierWatch::hostRegisteredChanged, this, &TrayAvailability::update);
    connect(&m_xembed, &XEmbedTrayWatch::trayPresentChanged, this, &TrayAvailability::update);
}

void TrayAvailability::start()
{
    m_xembed.start();
    m_statusNotifier.start();
    // XEmbedTrayWatch::start() sets its first result without a signal, so it has to be fetched
    // here.
    update();
}

TrayPlan::Icon TrayAvailability::kindMadeNow() const
{
    return m_statusNotifier.askNow() ? TrayPlan::Icon::statusNotifier : TrayPlan::Icon::xembed;
}

void TrayAvailability::update()
{
    const TrayPlan::Trays trays{m_statusNotifier.hostRegistered(), m_xembed.trayPresent()};
    // m_started lets the first look be reported even when it equals the default Trays.
    if (m_started && trays == m_trays)
        return;
    m_started = true;
    m_trays = trays;
    Q_EMIT traysChanged(trays);
}

} // namespace nimbrel
