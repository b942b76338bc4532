#include "platform/linux/NetworkManagerDns.h"

#include "core/AddressValidator.h"

#include <QCoreApplication>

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
    for (const QVariantMap &map : configuration.first(std::min(configuration.size(), maxEntries))) {
        const QVariant nameservers = map.value(QStringLiteral("nameservers"));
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

} // namespace nimbrel::NetworkManagerDns
