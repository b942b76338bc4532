#pragma once

#include "core/AppIdentity.h"

#include <QLatin1String>

// Names shared by the network configuration gateway and every store behind it.
namespace nimbrel::NetworkKeys {

// Every preferences reference is opened under the application's name.
inline constexpr QLatin1String preferencesName = AppIdentity::name;
// The DNS protocol entity of a service.
inline constexpr QLatin1String dnsProtocolType("DNS");
// In the DNS configuration dictionary: the manual servers, a list of strings, each an address with or without a
// TLS name (ServerEntry).
inline constexpr QLatin1String serverAddresses("ServerAddresses");
// In the DNS configuration dictionary: the encryption asked for, as encryptionWord() writes it. Absent, it reads
// as none, and a write without it asks for none, so that servers never keep an encryption chosen for others.
inline constexpr QLatin1String encryption("Encryption");
// In the DNS configuration dictionary when it is written: true when the service's servers are to take every
// lookup, the other services' servers being asked no more; absent or false, the service goes back to sharing
// lookups as it did before.
inline constexpr QLatin1String exclusive("Exclusive");

// A service's interface type (NetworkServiceInfo::interfaceType) for Wi-Fi and for wired Ethernet.
inline constexpr QLatin1String wifiInterfaceType("IEEE80211");
inline constexpr QLatin1String ethernetInterfaceType("Ethernet");

} // namespace nimbrel::NetworkKeys
