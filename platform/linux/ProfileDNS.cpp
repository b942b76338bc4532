#include "platform/linux/ProfileDNS.h"

#include "core/NetworkKeys.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <array>
#include <cstring>

namespace nimbrel::ProfileDNS {

namespace {

NMSettingIPConfig *ipSettings(NMConnection *profile, int family)
{
    return family == AF_INET ? NM_SETTING_IP_CONFIG(nm_connection_get_setting_ip4_config(profile))
                             : NM_SETTING_IP_CONFIG(nm_connection_get_setting_ip6_config(profile));
}

int familyOf(const QString &server)
{
    std::array<unsigned char, 16> address{};
    return inet_pton(AF_INET, server.toUtf8().constData(), address.data()) == 1 ? AF_INET : AF_INET6;
}

void setServers(NMSettingIPConfig *settings, const QStringList &servers, bool ignoreAutomatic)
{
    nm_setting_ip_config_clear_dns(settings);
    for (const QString &server : servers)
        nm_setting_ip_config_add_dns(settings, server.toUtf8().constData());
    g_object_set(settings, NM_SETTING_IP_CONFIG_IGNORE_AUTO_DNS, ignoreAutomatic ? TRUE : FALSE, nullptr);
}

// Why a family refuses every server of a list.
QString refused(int family, DNSApplyNotice::LeftOut::Reason reason)
{
    if (reason == DNSApplyNotice::LeftOut::Reason::sharesNetwork) {
        return QCoreApplication::translate(
            "nimbrel::ProfileDNS", "This connection shares its network with other devices and takes no DNS servers.");
    }
    return family == AF_INET
               ? QCoreApplication::translate("nimbrel::ProfileDNS", "This connection has IPv4 turned off.")
               : QCoreApplication::translate("nimbrel::ProfileDNS", "This connection has IPv6 turned off.");
}

} // namespace

bool hasDNS(NMConnection *profile)
{
    return ipSettings(profile, AF_INET) || ipSettings(profile, AF_INET6);
}

QStringList servers(NMConnection *profile)
{
    QStringList servers;
    for (const int family : {AF_INET, AF_INET6}) {
        NMSettingIPConfig *settings = ipSettings(profile, family);
        if (!settings)
            continue;
        const guint count = nm_setting_ip_config_get_num_dns(settings);
        for (guint i = 0; i < count; ++i)
            servers.append(QString::fromUtf8(nm_setting_ip_config_get_dns(settings, int(i))));
    }
    return servers;
}

QVariantMap configuration(NMConnection *profile)
{
    QVariantMap configuration;
    const QStringList addresses = servers(profile);
    if (!addresses.isEmpty())
        configuration.insert(NetworkKeys::serverAddresses, addresses);
    return configuration;
}

std::optional<DNSApplyNotice::LeftOut::Reason> refusal(NMConnection *profile, int family)
{
    using Reason = DNSApplyNotice::LeftOut::Reason;
    NMSettingIPConfig *settings = ipSettings(profile, family);
    if (!settings)
        return Reason::turnedOff;
    // NetworkManager refuses DNS servers on these methods.
    const QByteArray method(nm_setting_ip_config_get_method(settings));
    if (family == AF_INET && method == NM_SETTING_IP4_CONFIG_METHOD_SHARED)
        return Reason::sharesNetwork;
    const bool refuses =
        family == AF_INET
            ? method == NM_SETTING_IP4_CONFIG_METHOD_DISABLED || method == NM_SETTING_IP4_CONFIG_METHOD_LINK_LOCAL
            : method == NM_SETTING_IP6_CONFIG_METHOD_IGNORE || method == NM_SETTING_IP6_CONFIG_METHOD_DISABLED ||
                  method == NM_SETTING_IP6_CONFIG_METHOD_LINK_LOCAL;
    if (refuses)
        return Reason::turnedOff;
    return std::nullopt;
}

std::expected<Written, QString> withServers(NMConnection *profile, const QStringList &servers)
{
    GObjectPtr<NMConnection> changed(nm_simple_connection_new_clone(profile));

    QStringList kept[2];
    QStringList dropped[2];
    std::optional<int> firstDropped;
    for (const QString &server : servers) {
        const int family = familyOf(server);
        if (takesServers(profile, family)) {
            kept[family == AF_INET ? 0 : 1].append(server);
        } else {
            dropped[family == AF_INET ? 0 : 1].append(server);
            if (!firstDropped)
                firstDropped = family;
        }
    }
    if (!servers.isEmpty() && kept[0].isEmpty() && kept[1].isEmpty())
        return std::unexpected(refused(*firstDropped, *refusal(profile, *firstDropped)));

    Written written{nullptr, {}};
    for (const int family : {AF_INET, AF_INET6}) {
        const int index = family == AF_INET ? 0 : 1;
        if (const std::optional<DNSApplyNotice::LeftOut::Reason> reason = refusal(profile, family)) {
            if (!dropped[index].isEmpty()) {
                written.leftOut.append(
                    {family == AF_INET ? DNSApplyNotice::LeftOut::Family::ipv4 : DNSApplyNotice::LeftOut::Family::ipv6,
                     *reason, dropped[index]});
            }
            continue;
        }
        setServers(ipSettings(changed.get(), family), kept[index], !servers.isEmpty());
    }
    // Encryption that another tool required would make every lookup to servers that do not speak it fail: the
    // DNS of a switch is the servers alone, so it goes back to the system's default with them.
    if (NMSettingConnection *connection = nm_connection_get_setting_connection(changed.get())) {
        g_object_set(connection, NM_SETTING_CONNECTION_DNS_OVER_TLS, int(NM_SETTING_CONNECTION_DNS_OVER_TLS_DEFAULT),
                     nullptr);
    }
    written.profile = std::move(changed);
    return written;
}

std::optional<QString> text(const char *value)
{
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

QString interfaceType(const char *connectionType)
{
    struct Name
    {
        const char *type;
        QStringView readable;
    };
    static constexpr Name names[] = {
        {NM_SETTING_WIRED_SETTING_NAME, u"Ethernet"},
        {NM_SETTING_WIRELESS_SETTING_NAME, u"IEEE80211"},
        {NM_SETTING_BLUETOOTH_SETTING_NAME, u"Bluetooth"},
        {NM_SETTING_VPN_SETTING_NAME, u"VPN"},
        {NM_SETTING_WIREGUARD_SETTING_NAME, u"WireGuard"},
        {NM_SETTING_BRIDGE_SETTING_NAME, u"Bridge"},
        {NM_SETTING_BOND_SETTING_NAME, u"Bond"},
        {NM_SETTING_VLAN_SETTING_NAME, u"VLAN"},
        {NM_SETTING_GSM_SETTING_NAME, u"WWAN"},
        {NM_SETTING_CDMA_SETTING_NAME, u"WWAN"},
    };
    for (const Name &name : names) {
        if (std::strcmp(connectionType, name.type) == 0)
            return name.readable.toString();
    }
    return QString::fromUtf8(connectionType);
}

} // namespace nimbrel::ProfileDNS
