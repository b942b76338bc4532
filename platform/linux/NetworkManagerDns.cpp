/*
 * Turns what NetworkManager's DnsManager reports into plain lists the rest of the program can
 * show. The mode picks where the servers in use are read, the raw configuration maps become typed
 * entries, and the servers found in use are matched back to those entries to tell whose they are.
 * Nothing is kept between calls, so the order of the entries passed in decides the results.
 */
#include "platform/linux/NetworkManagerDns.h"

#include "core/AddressValidator.h"

#include <QCoreApplication>
#include <algorithm>

namespace nimbrel::NetworkManagerDns {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::NetworkManagerDns", text);
}

} // namespace

Source sourceFor(const QString &mode)
{
    if (mode == QLatin1String("systemd-resolved"))
        return Source::resolved;
    if (mode == QLatin1String("dnsmasq"))
        return Source::configuration;
    return Source::resolvConf;
}

std::expected<QList<DnsConfigurationEntry>, QString> entries(const QList<QVariantMap> &configuration)
{
    QList<DnsConfigurationEntry> found;
    // QList::first() must not be asked for more than the list holds, hence the minimum: 70 entries
    // give 64, 3 give 3.
    for (const QVariantMap &map : configuration.first(std::min(configuration.size(), maxEntries))) {
        const QVariant nameservers = map.value(QStringLiteral("nameservers"));
        // A missing key fails here too, and one such entry fails the whole read; an empty list
        // passes.
        if (nameservers.metaType() != QMetaType::fromType<QStringList>())
            return std::unexpected(tr("NetworkManager told its DNS configuration without a list of servers."));
        const QStringList servers = nameservers.toStringList();
        found.append(DnsConfigurationEntry{servers.first(std::min(servers.size(), maxServersPerEntry)),
                                           map.value(QStringLiteral("interface")).toString(),
                                           map.value(QStringLiteral("priority")).toInt(),
                                           map.value(QStringLiteral("vpn")).toBool()});
    }
    return found;
}

QStringList servers(const QList<DnsConfigurationEntry> &entries)
{
    QStringList all;
    for (const DnsConfigurationEntry &entry : entries)
        all.append(entry.nameservers);
    return AddressValidator::withoutRepeats(all);
}

QList<LookupTarget> attributed(const QStringList &asked, const QList<DnsConfigurationEntry> &entries)
{
    QList<LookupTarget> targets;
    for (const QString &server : asked) {
        LookupTarget owner{LookupTarget::Source::resolver, {}, {}, {}};
        const QString wanted = AddressValidator::comparable(server);
        for (const DnsConfigurationEntry &entry : entries) {
            const bool lists = std::ranges::any_of(entry.nameservers, [&wanted](const QString &listed) {
                return AddressValidator::comparable(listed) == wanted;
            });
            if (lists) {
                // The first match wins, so an earlier entry takes a server that several list.
                owner = entry.interface.isEmpty()
                            ? LookupTarget{LookupTarget::Source::globalDns, {}, {}, {}}
                            : LookupTarget{LookupTarget::Source::connection, entry.interface, {}, {}};
                break;
            }
        }
        // With A, B and C asked and eth0 listing A and C, the groups are eth0 with A, C, then the
        // resolver with B.
        const auto group = std::ranges::find_if(targets, [&owner](const LookupTarget &target) {
            return target.source == owner.source && target.device == owner.device;
        });
        if (group == targets.end()) {
            owner.servers.append(server);
            targets.append(owner);
        } else {
            group->servers.append(server);
        }
    }
    return targets;
}

} // namespace nimbrel::NetworkManagerDns
