/*
 * Keeps one yes-or-no answer up to date by asking the watcher's D-Bus property again at each sign
 * of change. start() subscribes and asks; ask() sends the call without waiting and hands its
 * result to settle(), which stores it and emits only on a difference. askNow() puts the same
 * question but blocks, and leaves the stored answer alone.
 */
#include "application/tray/StatusNotifierWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>

namespace nimbrel {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

StatusNotifierWatch::StatusNotifierWatch(QDBusConnection bus, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_timeout(timeout)
{}

void StatusNotifierWatch::start()
{
    if (!m_bus.isConnected()) {
        settle(false);
        return;
    }
    // Watching begins before the first question, so that no change can slip in between.
    m_watcher.setConnection(m_bus);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_watcher.addWatchedService(watcherService);
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierWatch::ask);
    // The signals are only a cue to ask: the answer comes from the property, never from which of
    // them arrived.
    for (const QString &name :
         {QStringLiteral("StatusNotifierHostRegistered"), QStringLiteral("StatusNotifierHostUnregistered")})
        m_bus.connect(watcherService, watcherPath, watcherInterface, name, this, SLOT(ask()));
    ask();
}

QDBusMessage StatusNotifierWatch::hostQuestion()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Asking must not start a watcher that is not running.
    get.setAutoStartService(false);
    return get;
}

bool StatusNotifierWatch::askNow() const
{
    if (!m_bus.isConnected())
        return false;
    const QDBusReply<QDBusVariant> reply = m_bus.call(hostQuestion(), QDBus::Block, int(m_timeout.count()));
    // An error or a timeout gives an invalid reply, which counts as false.
    return reply.isValid() && reply.value().variant().toBool();
}

void StatusNotifierWatch::ask()
{
    // Each call remembers its number: with 4 and 5 both under way, the answer to 4 finds
    // m_question at 5 and is dropped.
    const quint64 question = ++m_question;
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(hostQuestion(), int(m_timeout.count())), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, question] {
        call->deleteLater();
        if (question != m_question)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        settle(reply.isValid() && reply.value().variant().toBool());
    });
}

void StatusNotifierWatch::settle(bool registered)
{
    // An empty optional equals neither true nor false, so a first answer of false is stored and
    // emitted too.
    if (m_hostRegistered == registered)
        return;
    m_hostRegistered = registered;
    Q_EMIT hostRegisteredChanged(registered);
}

} // namespace nimbrel
