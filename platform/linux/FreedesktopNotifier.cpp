#include "platform/linux/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace nimbrel {

namespace {

QDBusMessage notificationsCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.Notifications"), method);
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QObject *parent) : QObject(parent) {}

void FreedesktopNotifier::notify(const QString &summary, const QString &body)
{
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    if (m_bodyMarkup) {
        send(summary, body);
        return;
    }
    // Whether the body is read as markup decides how it is written; until the service says, the notice waits.
    m_waiting = std::pair(summary, body);
    if (m_askingCapabilities)
        return;
    m_askingCapabilities = true;
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(notificationsCall(QStringLiteral("GetCapabilities")), timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_askingCapabilities = false;
        const QDBusPendingReply<QStringList> reply = *watcher;
        const auto waiting = std::exchange(m_waiting, std::nullopt);
        // No service: nothing is shown, and the next notice asks again (one may have started since).
        if (reply.isError())
            return;
        m_bodyMarkup = reply.value().contains(QLatin1String("body-markup"));
        if (waiting)
            send(waiting->first, waiting->second);
    });
}

void FreedesktopNotifier::send(const QString &summary, const QString &body)
{
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("org.nimbrel.Nimbrel")},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    call << QStringLiteral("Nimbrel") << m_shownID << QStringLiteral("org.nimbrel.Nimbrel") << summary
         << (*m_bodyMarkup ? body.toHtmlEscaped() : body) << QStringList() << hints << -1;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError())
            m_shownID = reply.value();
    });
}

} // namespace nimbrel

// This class's meta-object code, here rather than with the module's other classes: a program that uses this
// class links none of the others (the command line, no Qt D-Bus).
#include "moc_FreedesktopNotifier.cpp"
