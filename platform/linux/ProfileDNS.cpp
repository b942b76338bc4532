/*
 * Translates between a NetworkManager profile, held as a libnm NMConnection in memory, and the DNS
 * servers, encryption and priority that the program works with. Reading goes from the IPv4 and
 * IPv6 settings to a server list and from there to a configuration map. Writing goes through
 * withServers(), which clones the profile, sorts the servers by family, asks refusal() what each
 * family accepts, and sets servers, DNS over TLS and priorities on the clone. What an exclusive
 * switch replaces is stored as numbers in the profile's user data, so a later call can restore it
 * from the profile alone. Nothing here talks to NetworkManager: the caller has to send the changed
 * profile.
 */
#include "platform/linux/ProfileDNS.h"

#include "core/NetworkKeys.h"
#include "core/ServerEntry.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <array>
#include <climits>
#include <cstring>

namespace nimbrel::ProfileDNS {

namespace {

// Null when the profile lacks that family's settings, since the cast passes a null pointer
// through; callers check before use. Any family other than AF_INET is taken as IPv6.
NMSettingIPConfig *ipSettings(NMConnection *profile, int family)
{
    return family == AF_INET ? NM_SETTING_IP_CONFIG(nm_connection_get_setting_ip4_config(profile))
                             : NM_SETTING_IP_CONFIG(nm_connection_get_setting_ip6_config(profile));
}

// Sorts rather than validates: whatever inet_pton does not accept as IPv4 counts as IPv6,
// malformed text included.
int familyOf(const QString &server)
{
    // Sixteen bytes would hold an address of either family; the parsed bytes are not used, only
    // whether parsing worked.
    std::array<unsigned char, 16> address{};
    return inet_pton(AF_INET, ServerEntry::address(server).toUtf8().constData(), address.data()) == 1 ? AF_INET
                                                                                                      : AF_INET6;
}

void setServers(NMSettingIPConfig *settings, const QStringList &servers, bool ignoreAutomatic)
{
    // Adding appends to what is there, so the old entries have to go first for the list to be
    // replaced.
    nm_setting_ip_config_clear_dns(settings);
    for (const QString &server : servers)
        nm_setting_ip_config_add_dns(settings, server.toUtf8().constData());
    // With true, servers learned from DHCP or router advertisements are left out; with false and
    // no entries, the family is back to automatic DNS.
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

// None for a missing key as well as for text that is not a whole number in int's range, so damaged
// user data reads as nothing remembered.
std::optional<int> number(const char *text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = QByteArray(text).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// What an exclusive switch remembered on the profile, as far as it can be read.
struct Remembered
{
    // Index 0 is IPv4 and 1 is IPv6, as in the other per-family arrays here.
    std::optional<int> families[2];
    std::optional<int> exclusive;
};

Remembered remembered(NMConnection *profile)
{
    NMSettingUser *user = NM_SETTING_USER(nm_connection_get_setting(profile, NM_TYPE_SETTING_USER));
    if (!user)
        return {};
    return Remembered{{number(nm_setting_user_get_data(user, rememberedIPv4Key)),
                       number(nm_setting_user_get_data(user, rememberedIPv6Key))},
                      number(nm_setting_user_get_data(user, exclusiveKey))};
}

// Writes (or, for none, removes) the profile's user data; a user setting left empty goes with the last key.
void setUserData(NMConnection *profile, const char *key, std::optional<int> value)
{
    NMSettingUser *user = NM_SETTING_USER(nm_connection_get_setting(profile, NM_TYPE_SETTING_USER));
    if (!user) {
        // Removing a key from a profile without user data must not leave an empty user setting
        // behind.
        if (!value)
            return;
        user = NM_SETTING_USER(nm_setting_user_new());
        nm_connection_add_setting(profile, NM_SETTING(user));
    }
    // The keys and values are fixed names and numbers, which the setting always takes.
    nm_setting_user_set_data(user, key, value ? QByteArray::number(*value).constData() : nullptr, nullptr);
    guint count = 0;
    nm_setting_user_get_keys(user, &count);
    if (count == 0)
        nm_connection_remove_setting(profile, NM_TYPE_SETTING_USER);
}

// Sets or restores both families' DNS priorities on the changed copy, as withServers() says.
void setPriorities(NMConnection *original, NMConnection *changed, std::optional<int> exclusive)
{
    // Read from the original before the loop, because the loop rewrites the same keys on the copy.
    const Remembered before = remembered(original);
    for (const int family : {AF_INET, AF_INET6}) {
        const int index = family == AF_INET ? 0 : 1;
        const char *key = family == AF_INET ? rememberedIPv4Key : rememberedIPv6Key;
        NMSettingIPConfig *settings = ipSettings(changed, family);
        if (!settings) {
            // Without settings there is no priority to restore later, so a leftover memory is
            // dropped.
            setUserData(changed, key, std::nullopt);
            continue;
        }
        // An example: priority 0 and an exclusive switch to -1 store 0 and -1. A second switch to
        // -5 finds -1 still in place, so it keeps the stored 0 and sets -5. A switch without
        // exclusivity then finds -5 and restores 0; had another tool set 20 meanwhile, 20 would
        // stay and the memory would still go.
        const int current = nm_setting_ip_config_get_dns_priority(settings);
        // Only a priority that is still the one the switch set is Nimbrel's to give back.
        const bool ours = before.families[index] && before.exclusive && current == *before.exclusive;
        if (exclusive) {
            setUserData(changed, key, ours ? *before.families[index] : current);
            g_object_set(settings, NM_SETTING_IP_CONFIG_DNS_PRIORITY, *exclusive, nullptr);
        } else {
            if (ours)
                g_object_set(settings, NM_SETTING_IP_CONFIG_DNS_PRIORITY, *before.families[index], nullptr);
            setUserData(changed, key, std::nullopt);
        }
    }
    // Stored once for both families, after both were handled; none removes the key, and with it
    // the user setting if nothing else is in it.
    setUserData(changed, exclusiveKey, exclusive);
}

} // namespace

std::optional<int> effectivePriority(NMConnection *profile, int family)
{
    NMSettingIPConfig *settings = ipSettings(profile, family);
    if (!settings)
        return std::nullopt;
    // Zero means unset to NetworkManager, so any other value, negative ones included, is the
    // profile's own choice.
    if (const int own = nm_setting_ip_config_get_dns_priority(settings); own != 0)
        return own;
    const char *type = nm_connection_get_connection_type(profile);
    const bool vpn = type && (std::strcmp(type, NM_SETTING_VPN_SETTING_NAME) == 0 ||
                              std::strcmp(type, NM_SETTING_WIREGUARD_SETTING_NAME) == 0);
    return vpn ? 50 : 100;
}

std::optional<int> exclusivePriority(const QList<int> &others)
{
    // Starting from 0 keeps the result negative whatever the others are: 50 and 100 give -1, -3
    // and 50 give -4, and an empty list gives -1.
    int lowest = 0;
    for (const int other : others)
        lowest = std::min(lowest, other);
    // Subtracting one from INT_MIN would overflow.
    if (lowest == INT_MIN)
        return std::nullopt;
    return lowest - 1;
}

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

DnsEncryption encryption(NMConnection *profile)
{
    NMSettingConnection *connection = nm_connection_get_setting_connection(profile);
    if (!connection)
        return DnsEncryption::none;
    switch (nm_setting_connection_get_dns_over_tls(connection)) {
    case NM_SETTING_CONNECTION_DNS_OVER_TLS_OPPORTUNISTIC:
        return DnsEncryption::whenAvailable;
    case NM_SETTING_CONNECTION_DNS_OVER_TLS_YES:
        return DnsEncryption::required;
    // Covers both an explicit "no" and the default value, which the profile leaves to the system.
    default:
        return DnsEncryption::none;
    }
}

QVariantMap configuration(NMConnection *profile)
{
    QVariantMap configuration;
    const QStringList addresses = servers(profile);
    // Encryption is reported only along with servers, so a profile that sets DNS over TLS but has
    // no servers of its own gives an empty map.
    if (addresses.isEmpty())
        return configuration;
    configuration.insert(NetworkKeys::serverAddresses, addresses);
    if (const DnsEncryption asked = encryption(profile); asked != DnsEncryption::none)
        configuration.insert(NetworkKeys::encryption, encryptionWord(asked));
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
    // Tested apart from the methods below because it has its own reason, and so its own message to
    // the user. IPv6 has no such case here: its shared method takes servers.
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

std::expected<Written, QString> withServers(NMConnection *profile, const QStringList &servers,
                                            std::optional<int> exclusive, DnsEncryption encryption)
{
    // All changes go to the clone, so the caller's profile stays as it was, also when this fails.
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
    // Each server landed in kept or dropped, so with a non-empty list and nothing kept,
    // firstDropped is set and its family has a refusal to read. The message names the family of
    // the first server refused, even if both families refused some. An empty list passes, since it
    // asks for automatic DNS.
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
        // Whether automatic DNS is ignored depends on the whole list, not on this family's share:
        // with IPv4 servers only, IPv6 gets no entries but ignores its automatic ones too, which
        // would otherwise be used beside the chosen servers.
        setServers(ipSettings(changed.get(), family), kept[index], !servers.isEmpty());
    }
    // The encryption goes with the servers: one that another tool required would make every lookup to servers
    // that do not speak it fail, so a switch without encryption puts back the system's default.
    if (NMSettingConnection *connection = nm_connection_get_setting_connection(changed.get())) {
        // Stays the default for an empty list, whatever encryption was passed.
        NMSettingConnectionDnsOverTls mode = NM_SETTING_CONNECTION_DNS_OVER_TLS_DEFAULT;
        if (!servers.isEmpty() && encryption == DnsEncryption::whenAvailable)
            mode = NM_SETTING_CONNECTION_DNS_OVER_TLS_OPPORTUNISTIC;
        else if (!servers.isEmpty() && encryption == DnsEncryption::required)
            mode = NM_SETTING_CONNECTION_DNS_OVER_TLS_YES;
        g_object_set(connection, NM_SETTING_CONNECTION_DNS_OVER_TLS, int(mode), nullptr);
    }
    // Needs the untouched original for the memory and the clone for the change. It covers a family
    // that refused servers too, as long as that family has settings.
    setPriorities(profile, changed.get(), exclusive);
    written.profile = std::move(changed);
    return written;
}

// Keeps a null pointer distinct from an empty string, which comes back as an empty text.
std::optional<QString> text(const char *value)
{
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

// The type must not be null, as it goes straight to strcmp. GSM and CDMA share one name, so the
// result cannot be mapped back to a connection type.
QString interfaceType(const char *connectionType)
{
    struct Name
    {
        const char *type;
        QLatin1StringView readable;
    };
    static constexpr Name names[] = {
        {NM_SETTING_WIRED_SETTING_NAME, NetworkKeys::ethernetInterfaceType},
        {NM_SETTING_WIRELESS_SETTING_NAME, NetworkKeys::wifiInterfaceType},
        {NM_SETTING_BLUETOOTH_SETTING_NAME, QLatin1StringView("Bluetooth")},
        {NM_SETTING_VPN_SETTING_NAME, QLatin1StringView("VPN")},
        {NM_SETTING_WIREGUARD_SETTING_NAME, QLatin1StringView("WireGuard")},
        {NM_SETTING_BRIDGE_SETTING_NAME, QLatin1StringView("Bridge")},
        {NM_SETTING_BOND_SETTING_NAME, QLatin1StringView("Bond")},
        {NM_SETTING_VLAN_SETTING_NAME, QLatin1StringView("VLAN")},
        {NM_SETTING_GSM_SETTING_NAME, QLatin1StringView("WWAN")},
        {NM_SETTING_CDMA_SETTING_NAME, QLatin1StringView("WWAN")},
    };
    for (const Name &name : names) {
        if (std::strcmp(connectionType, name.type) == 0)
            return name.readable.toString();
    }
    return QString::fromUtf8(connectionType);
}

} // namespace nimbrel::ProfileDNS
