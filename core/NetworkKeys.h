#pragma once

#include <QLatin1String>

// Names shared by the network configuration gateway and every store behind it.
namespace nimbrel::NetworkKeys {

// Every preferences reference is opened under the application's name.
inline constexpr QLatin1String preferencesName("Nimbrel");
// The DNS protocol entity of a service.
inline constexpr QLatin1String dnsProtocolType("DNS");
// In the DNS configuration dictionary: the manual servers, a list of address strings.
inline constexpr QLatin1String serverAddresses("ServerAddresses");

} // namespace nimbrel::NetworkKeys
