#include "platform/linux/LookupTargetsReader.h"

#include "platform/linux/GObjectPtr.h"
#include "platform/linux/NetworkManagerDns.h"
#include "platform/linux/ResolvConf.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QVariantMap>
#include <arpa/inet.h>
#include <array>
#include <net/if.h>

namespace nimbrel::LookupTargetsReader {

namespace {

using Targets = SystemResolver::Targets;

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::LookupTargetsReader", text);
}

// The largest resolv.conf that is read; the real one is a few hundred bytes.
constexpr qint64 largestFile = 64 * 1024;
// The most links and servers taken from systemd-resolved.
constexpr qsizetype largestServerList = 256;
constexpr qsizetype mostLinks = 64;

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(1, deadline.remainingTime()));
}

// The value of one property, or none with the error.
GVariantPtr property(GDBusConnection *bus, const char *service, const char *path, const char *interface,
                     const char *name, const QDeadlineTimer &deadline, GErrorPtr &error)
{
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus, service, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, remainingMs(deadline), nullptr, error.out()));
    if (!reply)
        return nullptr;
    GVariant *inner = nullptr;
    g_variant_get(reply.get(), "(v)", &inner);
    return GVariantPtr(inner);
}

std::optional<QString> spelled(int family, const void *bytes, gsize size)
{
    std::array<char, INET6_ADDRSTRLEN> text{};
    const gsize expected = family == AF_INET ? 4 : family == AF_INET6 ? 16 : 0;
    if (expected == 0 || size != expected || !inet_ntop(family, bytes, text.data(), text.size()))
        return std::nullopt;
    return QString::fromLatin1(text.data());
}

// NetworkManager's Configuration (aa{sv}) in the form NetworkManagerDns reads.
QList<QVariantMap> configurationMaps(GVariant *configuration)
{
    QList<QVariantMap> maps;
    if (!configuration || !g_variant_is_of_type(configuration, G_VARIANT_TYPE("aa{sv}")))
        return maps;
    const gsize count = std::min<gsize>(g_variant_n_children(configuration), NetworkManagerDns::maxEntries);
    for (gsize i = 0; i < count; ++i) {
        const GVariantPtr entry(g_variant_get_child_value(configuration, i));
        QVariantMap map;
        if (const GVariantPtr servers(g_variant_lookup_value(entry.get(), "nameservers", G_VARIANT_TYPE("as")));
            servers) {
            QStringList list;
            gsize length = 0;
            const gchar **strings = g_variant_get_strv(servers.get(), &length);
            for (gsize s = 0; s < length; ++s)
                list.append(QString::fromUtf8(strings[s]));
            g_free(strings);
            map.insert(QStringLiteral("nameservers"), list);
        }
        if (const GVariantPtr name(g_variant_lookup_value(entry.get(), "interface", G_VARIANT_TYPE_STRING)); name)
            map.insert(QStringLiteral("interface"), QString::fromUtf8(g_variant_get_string(name.get(), nullptr)));
        if (const GVariantPtr rank(g_variant_lookup_value(entry.get(), "priority", G_VARIANT_TYPE_INT32)); rank)
            map.insert(QStringLiteral("priority"), g_variant_get_int32(rank.get()));
        if (const GVariantPtr vpn(g_variant_lookup_value(entry.get(), "vpn", G_VARIANT_TYPE_BOOLEAN)); vpn)
            map.insert(QStringLiteral("vpn"), bool(g_variant_get_boolean(vpn.get())));
        maps.append(map);
    }
    return maps;
}

// systemd-resolved's targets: every link with servers that takes names without a routing domain, in the order of
// its server list, then its global servers.
Targets askResolved(GDBusConnection *bus, const QDeadlineTimer &deadline)
{
    const auto notUnderstood = [] {
        return std::unexpected(tr("systemd-resolved told its servers in a form not understood."));
    };
    GErrorPtr error;
    const GVariantPtr dns = property(bus, "org.freedesktop.resolve1", "/org/freedesktop/resolve1",
                                     "org.freedesktop.resolve1.Manager", "DNS", deadline, error);
    if (!dns)
        return std::unexpected(tr("systemd-resolved did not tell its servers: %1").arg(error.message()));
    if (!g_variant_is_of_type(dns.get(), G_VARIANT_TYPE("a(iiay)")))
        return notUnderstood();
    QList<int> links;
    QHash<int, QStringList> servers;
    qsizetype taken = 0;
    const gsize count = g_variant_n_children(dns.get());
    for (gsize i = 0; i < count && taken < largestServerList; ++i) {
        gint32 index = 0;
        gint32 family = 0;
        GVariant *address = nullptr;
        g_variant_get_child(dns.get(), i, "(ii@ay)", &index, &family, &address);
        const GVariantPtr owned(address);
        gsize size = 0;
        const void *bytes = g_variant_get_fixed_array(address, &size, 1);
        const std::optional<QString> server = spelled(family, bytes, size);
        if (!server || index < 0)
            continue;
        if (!servers.contains(index)) {
            if (links.size() >= mostLinks)
                continue;
            links.append(index);
        }
        servers[index].append(*server);
        ++taken;
    }
    QList<LookupTarget> targets;
    for (const int link : std::as_const(links)) {
        if (link == 0)
            continue;
        // The link's object: the index's digits as a D-Bus path label, a leading digit escaped ("3" is "_33").
        const QByteArray path = "/org/freedesktop/resolve1/link/_3" + QByteArray::number(link);
        const GVariantPtr defaultRoute = property(bus, "org.freedesktop.resolve1", path.constData(),
                                                  "org.freedesktop.resolve1.Link", "DefaultRoute", deadline, error);
        if (!defaultRoute)
            return std::unexpected(tr("systemd-resolved did not tell its servers: %1").arg(error.message()));
        if (!g_variant_is_of_type(defaultRoute.get(), G_VARIANT_TYPE_BOOLEAN))
            return notUnderstood();
        if (!g_variant_get_boolean(defaultRoute.get()))
            continue;
        std::array<char, IF_NAMESIZE> name{};
        const QString device =
            ::if_indextoname(unsigned(link), name.data()) ? QString::fromLocal8Bit(name.data()) : QString();
        targets.append(LookupTarget{LookupTarget::Source::connection, device, {}, servers.value(link)});
    }
    if (servers.contains(0))
        targets.append(LookupTarget{LookupTarget::Source::resolver, {}, {}, servers.value(0)});
    return targets;
}

Targets readResolvConf(GDBusConnection *bus, const QString &path, const QList<DnsConfigurationEntry> &entries,
                       const QDeadlineTimer &deadline)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(tr("%1 could not be read: %2").arg(path, file.errorString()));
    const QStringList asked = ResolvConf::asked(ResolvConf::nameservers(file.read(largestFile)));
    QList<LookupTarget> targets = NetworkManagerDns::attributed(ResolvConf::withoutStub(asked), entries);
    if (!ResolvConf::pointsAtResolved(asked) || !bus)
        return targets;
    const Targets resolved = askResolved(bus, deadline);
    if (!resolved)
        return resolved;
    return targets + *resolved;
}

} // namespace

Targets read(const QString &resolvConf, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    GErrorPtr error;
    const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out()));
    // Without NetworkManager's word, programs still read the C library's file.
    if (!bus)
        return readResolvConf(nullptr, resolvConf, {}, deadline);
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager/DnsManager",
        "org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", "org.freedesktop.NetworkManager.DnsManager"),
        G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, remainingMs(deadline) / 2, nullptr, error.out()));
    if (!reply)
        return readResolvConf(bus.get(), resolvConf, {}, deadline);
    const GVariantPtr properties(g_variant_get_child_value(reply.get(), 0));
    const GVariantPtr mode(g_variant_lookup_value(properties.get(), "Mode", G_VARIANT_TYPE_STRING));
    const GVariantPtr configuration(g_variant_lookup_value(properties.get(), "Configuration", nullptr));
    const auto entries = NetworkManagerDns::entries(configurationMaps(configuration.get()));
    if (!entries)
        return std::unexpected(entries.error());
    switch (
        NetworkManagerDns::sourceFor(mode ? QString::fromUtf8(g_variant_get_string(mode.get(), nullptr)) : QString())) {
    case NetworkManagerDns::Source::resolved:
        return askResolved(bus.get(), deadline);
    case NetworkManagerDns::Source::resolvConf:
        return readResolvConf(bus.get(), resolvConf, *entries, deadline);
    case NetworkManagerDns::Source::configuration:
        break;
    }
    return NetworkManagerDns::attributed(NetworkManagerDns::servers(*entries), *entries);
}

} // namespace nimbrel::LookupTargetsReader
