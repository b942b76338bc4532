#include "platform/linux/LinuxSystemResolver.h"

#include "core/AddressValidator.h"
#include "platform/linux/LookupTargetsReader.h"
#include "platform/linux/NetworkManagerDns.h"
#include "platform/linux/ResolvConf.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <arpa/inet.h>
#include <array>
#include <net/if.h>

namespace nimbrel {

namespace {

// The largest resolv.conf that is read; the real one is a few hundred bytes.
constexpr qint64 largestFile = 64 * 1024;
// The most servers taken from systemd-resolved.
constexpr qsizetype largestServerList = 256;

std::optional<QString> spelled(int family, const QByteArray &bytes)
{
    std::array<char, INET6_ADDRSTRLEN> text{};
    const qsizetype expected = family == AF_INET ? 4 : family == AF_INET6 ? 16 : -1;
    if (bytes.size() != expected || !inet_ntop(family, bytes.constData(), text.data(), text.size()))
        return std::nullopt;
    return QString::fromLatin1(text.data());
}

// The servers in systemd-resolved's DNS property a(iiay), entries (link index, family, address): those of this
// link, and those of all links (index 0).
struct ResolvedServers
{
    QStringList link;
    QStringList global;
};

ResolvedServers resolvedServers(const QDBusArgument &argument, int link)
{
    ResolvedServers servers;
    argument.beginArray();
    while (!argument.atEnd()) {
        int index = 0;
        int family = 0;
        QByteArray address;
        argument.beginStructure();
        argument >> index >> family >> address;
        argument.endStructure();
        QStringList *list = index == link ? &servers.link : index == 0 ? &servers.global : nullptr;
        if (const std::optional<QString> server = spelled(family, address);
            list && server && list->size() < largestServerList)
            list->append(*server);
    }
    argument.endArray();
    return servers;
}

// systemd-resolved's object for the link with this index: the index's digits as a D-Bus path label, where a
// leading digit is escaped ("3" is "_33").
QString resolvedLinkPath(int link)
{
    return QStringLiteral("/org/freedesktop/resolve1/link/_3") + QString::number(link);
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(1, deadline.remainingTime()));
}

} // namespace

LinuxSystemResolver::LinuxSystemResolver(QString resolvConfPath, QObject *parent)
    : QObject(parent), m_resolvConf(std::move(resolvConfPath))
{
    // A reading's thread ends with it: one kept for the next would wake the idle process after the pool's expiry
    // only to end then.
    m_pool.setExpiryTimeout(0);
}

void LinuxSystemResolver::readServers(const QString &device, Done done)
{
    const QDeadlineTimer deadline(timeoutMs);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("/org/freedesktop/NetworkManager/DnsManager"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << QStringLiteral("org.freedesktop.NetworkManager.DnsManager");
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, networkManagerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, device, deadline, done = std::move(done)] {
                watcher->deleteLater();
                const QDBusPendingReply<QVariantMap> reply = *watcher;
                // Without NetworkManager's word, programs still read the C library's file.
                if (reply.isError()) {
                    readResolvConf(device, deadline, done);
                    return;
                }
                const QVariantMap properties = reply.value();
                switch (NetworkManagerDns::sourceFor(properties.value(QStringLiteral("Mode")).toString())) {
                case NetworkManagerDns::Source::resolved:
                    askResolved(device, {}, deadline, done);
                    return;
                case NetworkManagerDns::Source::resolvConf:
                    readResolvConf(device, deadline, done);
                    return;
                case NetworkManagerDns::Source::configuration:
                    break;
                }
                done(configurationServers(properties.value(QStringLiteral("Configuration"))));
            });
}

void LinuxSystemResolver::readTargets(TargetsDone done)
{
    m_pool.start([this, done = std::move(done)]() mutable {
        Targets targets = LookupTargetsReader::read(m_resolvConf, std::chrono::milliseconds(timeoutMs));
        QMetaObject::invokeMethod(
            this, [targets = std::move(targets), done = std::move(done)] { done(targets); }, Qt::QueuedConnection);
    });
}

SystemResolver::Servers LinuxSystemResolver::configurationServers(const QVariant &configuration)
{
    if (!configuration.canConvert<QDBusArgument>() ||
        configuration.value<QDBusArgument>().currentSignature() != QLatin1String("aa{sv}"))
        return std::unexpected(tr("NetworkManager told its DNS configuration in a form not understood."));
    const auto entries = NetworkManagerDns::entries(qdbus_cast<QList<QVariantMap>>(configuration));
    if (!entries)
        return std::unexpected(entries.error());
    return NetworkManagerDns::servers(*entries);
}

void LinuxSystemResolver::readResolvConf(const QString &device, QDeadlineTimer deadline, Done done)
{
    QFile file(m_resolvConf);
    if (!file.open(QIODevice::ReadOnly)) {
        done(std::unexpected(tr("%1 could not be read: %2").arg(m_resolvConf, file.errorString())));
        return;
    }
    const QStringList asked = ResolvConf::asked(ResolvConf::nameservers(file.read(largestFile)));
    if (ResolvConf::pointsAtResolved(asked))
        askResolved(device, ResolvConf::withoutStub(asked), deadline, std::move(done));
    else
        done(asked);
}

void LinuxSystemResolver::askResolved(const QString &device, QStringList before, QDeadlineTimer deadline, Done done)
{
    const int link = int(::if_nametoindex(device.toUtf8().constData()));
    if (link == 0) {
        done(std::unexpected(tr("The device %1 is not there.").arg(device)));
        return;
    }
    // Whether names without a routing domain go to the link's servers, then the servers.
    getResolvedProperty(
        resolvedLinkPath(link), QStringLiteral("Link"), QStringLiteral("DefaultRoute"), deadline,
        [this, link, before = std::move(before), deadline, done](const QVariant &defaultRoute) {
            if (defaultRoute.metaType() != QMetaType::fromType<bool>()) {
                done(std::unexpected(tr("systemd-resolved told its servers in a form not understood.")));
                return;
            }
            getResolvedProperty(
                QStringLiteral("/org/freedesktop/resolve1"), QStringLiteral("Manager"), QStringLiteral("DNS"), deadline,
                [link, before, linkAsked = defaultRoute.toBool(), done](const QVariant &dns) {
                    if (!dns.canConvert<QDBusArgument>()) {
                        done(std::unexpected(tr("systemd-resolved told its servers in a form not understood.")));
                        return;
                    }
                    const ResolvedServers servers = resolvedServers(dns.value<QDBusArgument>(), link);
                    done(AddressValidator::withoutRepeats(before + (linkAsked ? servers.link : QStringList()) +
                                                          servers.global));
                },
                done);
        },
        done);
}

void LinuxSystemResolver::getResolvedProperty(const QString &path, const QString &interface, const QString &name,
                                              QDeadlineTimer deadline, std::function<void(const QVariant &)> read,
                                              Done failed)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.resolve1"), path,
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.resolve1.") + interface << name;
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, remainingMs(deadline)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, read = std::move(read), failed = std::move(failed)] {
                watcher->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *watcher;
                if (reply.isError())
                    failed(std::unexpected(
                        tr("systemd-resolved did not tell its servers: %1").arg(reply.error().message())));
                else
                    read(reply.value().variant());
            });
}

} // namespace nimbrel

// This class's meta-object code, here rather than with the module's other classes: a program that uses this
// class links none of the others (the command line, no Qt D-Bus).
#include "moc_LinuxSystemResolver.cpp"
