#pragma once

#include "core/DNSApplyNotice.h"
#include "core/DnsEncryption.h"
#include "platform/linux/GObjectPtr.h"

#include <NetworkManager.h>
#include <QStringList>
#include <QVariantMap>
#include <expected>

// How a NetworkManager profile's settings stand for a service's DNS configuration: the manual servers are
// ipv4.dns followed by ipv6.dns; the profile has DNS at all when it has IP settings.
namespace nimbrel::ProfileDNS {

// Whether the profile carries IP settings, so that DNS servers can be stored on it.
bool hasDNS(NMConnection *profile);

// ipv4.dns, then ipv6.dns, as text; a server with a TLS name as "address#name".
QStringList servers(NMConnection *profile);

// What connection.dns-over-tls asks for: "opportunistic" is whenAvailable, "yes" required, "no" and the system's
// default (which the profile leaves to the resolver) none.
DnsEncryption encryption(NMConnection *profile);

// The DNS configuration of the profile's service: its servers under NetworkKeys::serverAddresses and, when it asks
// for encryption, that under NetworkKeys::encryption; nothing when it takes its servers automatically.
QVariantMap configuration(NMConnection *profile);

// Why a family's method lets the profile hold no DNS servers for it; none when it takes them. A family without
// settings counts as turned off.
std::optional<DNSApplyNotice::LeftOut::Reason> refusal(NMConnection *profile, int family);
inline bool takesServers(NMConnection *profile, int family)
{
    return !refusal(profile, family);
}

// A profile with new servers, and the servers that its families take none of.
struct Written
{
    GObjectPtr<NMConnection> profile;
    QList<DNSApplyNotice::LeftOut> leftOut;
};

// The DNS priority NetworkManager weighs a family of the profile with: its own ipv4/ipv6.dns-priority, or for 0
// the default of its type (50 for a VPN or WireGuard, 100 for the others). None when the family has no settings.
std::optional<int> effectivePriority(NMConnection *profile, int family);
// A priority below zero and below each of these, which makes NetworkManager ask a connection's servers alone; none
// when no number is lower.
std::optional<int> exclusivePriority(const QList<int> &others);

// Where the profile keeps, in its own user data (NMSettingUser), what an exclusive switch replaced: each family's
// DNS priority before it, and the priority the switch set. Kept with the profile, so that it outlives Nimbrel's
// own files.
inline constexpr char rememberedIPv4Key[] = "nimbrel.dns-priority-ipv4";
inline constexpr char rememberedIPv6Key[] = "nimbrel.dns-priority-ipv6";
inline constexpr char exclusiveKey[] = "nimbrel.dns-priority-exclusive";

// A copy of the profile whose families use exactly these servers (each with its TLS name, if any), each family its
// own entries in the given order, with automatic DNS ignored; an empty list restores automatic DNS instead. DNS
// over TLS (connection.dns-over-tls) is set with them: the encryption asked for, or the system's default for none,
// so that no encryption chosen for other servers stays. A family that
// takes no servers keeps its settings and loses its entries, which the result lists. Every other setting is kept.
// With an exclusive priority, both families take it and the profile remembers what they had (a repeated exclusive
// switch keeps the first memory); without, a remembered priority comes back and the memory goes. A family whose
// priority was changed by someone else since the exclusive switch keeps that change.
// Fails, with the text for the user, when no server would remain.
std::expected<Written, QString> withServers(NMConnection *profile, const QStringList &servers,
                                            std::optional<int> exclusive = std::nullopt,
                                            DnsEncryption encryption = DnsEncryption::none);

// A string of libnm's as text; none for a null pointer.
std::optional<QString> text(const char *value);

// connection.type as a readable interface type: "Ethernet", "IEEE80211", "VPN", ...; other types as they are.
QString interfaceType(const char *connectionType);

} // namespace nimbrel::ProfileDNS
