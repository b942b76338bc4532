#pragma once

#include "core/LookupTarget.h"
#include "platform/linux/DnsConfigurationEntry.h"

#include <QList>
#include <QVariantMap>
#include <expected>

// How NetworkManager hands DNS to the system (its DnsManager's Mode and Configuration), and so where to read which
// servers the system sends lookups to, as pure functions.
namespace nimbrel::NetworkManagerDns {

// Where the servers in use are read.
enum class Source {
    resolved,      // systemd-resolved gets every link's servers: its servers for the device's link and its global ones
    resolvConf,    // the C library's file: NetworkManager writes it, leaves it alone, or is not there to ask
    configuration, // NetworkManager's own dnsmasq forwards to the servers it hands out
};

// The source for a Mode ("systemd-resolved", "dnsmasq", "default", "none", ...); any mode not known here reads the
// C library's file, which programs use whatever manages it.
Source sourceFor(const QString &mode);

// The most entries and servers per entry taken from NetworkManager; the rest are left out.
inline constexpr qsizetype maxEntries = 64;
inline constexpr qsizetype maxServersPerEntry = 64;

// The entries of Configuration (aa{sv}: "nameservers" as, "interface" s, "priority" i, "vpn" b), in order, or why
// they could not be read: an entry without a list of servers.
std::expected<QList<DnsConfigurationEntry>, QString> entries(const QList<QVariantMap> &configuration);

// Every server of the entries, each address once, in their order.
QStringList servers(const QList<DnsConfigurationEntry> &entries);

// The servers asked, grouped by whose they are, each group where its first server stands: the connection on the
// interface of the first entry that lists the server, NetworkManager's global DNS for an entry without an
// interface, or the resolver's own for a server no entry lists.
QList<LookupTarget> attributed(const QStringList &asked, const QList<DnsConfigurationEntry> &entries);

} // namespace nimbrel::NetworkManagerDns
