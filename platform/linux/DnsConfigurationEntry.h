#pragma once

#include <QString>
#include <QStringList>

namespace nimbrel {

// One entry of what NetworkManager hands out for DNS (its DnsManager's Configuration): the servers of one
// connection's device, how it ranks (lower first) and whether it is a VPN's.
struct DnsConfigurationEntry
{
    QStringList nameservers;
    QString interface; // empty where NetworkManager names none
    int priority = 0;
    bool vpn = false;

    bool operator==(const DnsConfigurationEntry &) const = default;
};

} // namespace nimbrel
