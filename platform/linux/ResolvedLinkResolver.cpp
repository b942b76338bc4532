/*
 * Looks up a name on one network interface through systemd-resolved and reports whether it was
 * answered, how long it took and how well the way there was protected. Two D-Bus calls run side by
 * side, the lookup and a read of the DNS-over-TLS mode, and their handlers fill one shared
 * Pending. Whichever finishes second hands the result to the caller, from the event loop.
 */
#include "platform/linux/ResolvedLinkResolver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <net/if.h>
#include <sys/socket.h>

namespace nimbrel {

namespace {

const QString service = QStringLiteral("org.freedesktop.resolve1");
const QString path = QStringLiteral("/org/freedesktop/resolve1");
const QString manager = QStringLiteral("org.freedesktop.resolve1.Manager");

// The two answers a lookup waits for; `done` is called when both came.
struct Pending
{
    LinkResolver::Done done;
    LinkLookup lookup;
    bool resolved = false;
    bool modeRead = false;

    void finishWhenBoth()
    {
        // The callback is moved out before it runs, so it cannot run twice.
        if (resolved && modeRead && done)
            std::exchange(done, {})(lookup);
    }
};

// Errors by which resolved says the servers answered that the name has no address or does not exist.
bool isAnswer(const QString &errorName)
{
    return errorName == QLatin1String("org.freedesktop.resolve1.NoSuchResourceRecord") ||
           errorName == QLatin1String("org.freedesktop.resolve1.DnsError.NXDOMAIN");
}

} // namespace

ResolvedLinkResolver::ResolvedLinkResolver(QObject *parent) : QObject(parent) {}

void ResolvedLinkResolver::lookUp(const QString &device, const QString &name, std::chrono::milliseconds timeout,
                                  Done done)
{
    // if_nametoindex gives 0 for an unknown interface, and to resolved an index of 0 means any
    // link, so it must not be sent on.
    const int link = int(::if_nametoindex(device.toUtf8().constData()));
    if (link <= 0) {
        LinkLookup failed;
        failed.error = tr("There is no network interface %1.").arg(device);
        // Deferred to the event loop, so that the caller is not called back from inside lookUp
        // here either.
        QTimer::singleShot(0, this, [done = std::move(done), failed] { done(failed); });
        return;
    }
    // QtDBus reads -1 as its default timeout; raised to at least 1 ms, a spent timeout stays
    // short.
    const int timeoutMs = int(std::max<qint64>(1, timeout.count()));
    // Both handlers share ownership. Should the resolver be destroyed first, its child watchers go
    // with it and done is not called.
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();

    QDBusMessage resolve = QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("ResolveHostname"));
    // The casts fix the D-Bus types, since the method takes exactly (isit). AF_UNSPEC asks for
    // IPv4 and IPv6 addresses alike.
    resolve << link << name << int(AF_UNSPEC) << qulonglong(flagDns | flagNoCache);
    auto *resolving = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(resolve, timeoutMs), this);
    connect(resolving, &QDBusPendingCallWatcher::finished, this, [pending, clock](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        pending->lookup.elapsed = std::chrono::microseconds(clock->nsecsElapsed() / 1000);
        // A reply holds the addresses, the canonical name and the flags, hence index 2 below.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 3) {
            pending->lookup.answered = true;
            pending->lookup.encrypted = (reply.arguments().at(2).toULongLong() & flagConfidential) != 0;
        } else if (reply.type() == QDBusMessage::ErrorMessage && isAnswer(reply.errorName())) {
            // An error carries no flags, so encrypted keeps its initial value.
            pending->lookup.answered = true;
        } else {
            pending->lookup.error = reply.type() == QDBusMessage::ErrorMessage
                                        ? reply.errorMessage()
                                        : tr("systemd-resolved sent an answer that could not be read.");
        }
        pending->resolved = true;
        pending->finishWhenBoth();
    });

    QDBusMessage mode = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    mode << manager << QStringLiteral("DNSOverTLS");
    auto *reading = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(mode, timeoutMs), this);
    connect(reading, &QDBusPendingCallWatcher::finished, this, [pending](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // Unreadable, it is not known to be checked, and nothing says it is.
        pending->lookup.identityChecked =
            !reply.isError() && reply.value().variant().toString() == QLatin1String("yes");
        // Set on failure too, or done would never be called.
        pending->modeRead = true;
        pending->finishWhenBoth();
    });
}

} // namespace nimbrel
