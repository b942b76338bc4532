#include "platform/linux/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace nimbrel {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// The key of the one button a notice may carry.
const QString buttonKey = QStringLiteral("nimbrel-button");

QDBusMessage notificationsCall(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, service, method);
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QObject *parent) : QObject(parent) {}

void FreedesktopNotifier::notify(const QString &summary, const QString &body)
{
    show(Notice{summary, body, {}, {}, {}});
}

void FreedesktopNotifier::notify(const QString &summary, const QString &body, const QString &button,
                                 std::function<void()> invoked, std::function<void()> cannotOffer)
{
    show(Notice{summary, body, button, std::move(invoked), std::move(cannotOffer)});
}

void FreedesktopNotifier::show(Notice notice)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        if (notice.cannotOffer)
            notice.cannotOffer();
        return;
    }
    if (m_capabilities) {
        send(std::move(notice));
        return;
    }
    // Whether the body is read as markup, and whether buttons are shown, decide how it is written; until the
    // service says, the notice waits. A notice that replaces a waiting one with a button leaves that button
    // unoffered, as a shown one would lose it.
    m_waiting = std::move(notice);
    if (m_askingCapabilities)
        return;
    m_askingCapabilities = true;
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(notificationsCall(QStringLiteral("GetCapabilities")), timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_askingCapabilities = false;
        const QDBusPendingReply<QStringList> reply = *watcher;
        std::optional<Notice> waiting = std::exchange(m_waiting, std::nullopt);
        // No service: nothing is shown, and the next notice asks again (one may have started since).
        if (reply.isError()) {
            if (waiting && waiting->cannotOffer)
                waiting->cannotOffer();
            return;
        }
        m_capabilities = Capabilities{reply.value().contains(QLatin1String("body-markup")),
                                      reply.value().contains(QLatin1String("actions"))};
        if (waiting)
            send(std::move(*waiting));
    });
}

void FreedesktopNotifier::send(Notice notice)
{
    // A notice replaces the one before by its id: until the service has given that id, the next one waits, and of
    // several waiting, the latest goes.
    if (m_sending) {
        m_next = std::move(notice);
        return;
    }
    QStringList actions;
    if (!notice.button.isEmpty()) {
        if (!m_capabilities->actions) {
            notice.cannotOffer();
            return;
        }
        listenForButtons();
        actions = QStringList{buttonKey, notice.button};
    }
    // The notice replaces the one shown before, and with it that one's button.
    m_invoked = std::move(notice.invoked);
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("org.nimbrel.Nimbrel")},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    call << QStringLiteral("Nimbrel") << m_shownID << QStringLiteral("org.nimbrel.Nimbrel") << notice.summary
         << (m_capabilities->bodyMarkup ? notice.body.toHtmlEscaped() : notice.body) << actions << hints << -1;
    m_sending = true;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_sending = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError())
            m_shownID = reply.value();
        if (std::optional<Notice> next = std::exchange(m_next, std::nullopt))
            send(std::move(*next));
    });
}

void FreedesktopNotifier::listenForButtons()
{
    if (m_listening)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Qt D-Bus connects a bus signal to a slot by its signature only.
    m_listening = bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this,
                              SLOT(actionInvoked(uint, QString))) &&
                  bus.connect(service, path, service, QStringLiteral("NotificationClosed"), this,
                              SLOT(notificationClosed(uint, uint)));
}

void FreedesktopNotifier::actionInvoked(uint id, const QString &key)
{
    if (id != m_shownID || key != buttonKey || !m_invoked)
        return;
    // Once: the notice is gone after the press.
    const std::function<void()> invoked = std::exchange(m_invoked, {});
    invoked();
}

void FreedesktopNotifier::notificationClosed(uint id, uint)
{
    if (id == m_shownID)
        m_invoked = {};
}

} // namespace nimbrel

// This class's meta-object code, here rather than with the module's other classes: a program that uses this
// class links none of the others (the command line, no Qt D-Bus).
#include "moc_FreedesktopNotifier.cpp"
