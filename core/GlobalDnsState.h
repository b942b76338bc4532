#pragma once

#include <QString>
#include <QStringList>

namespace nimbrel {

// NetworkManager's global DNS configuration as last read: servers that override every connection's while it is
// set. Where NetworkManager's configuration files set it, NetworkManager refuses to change it over its interface.
struct GlobalDnsState
{
    bool set = false;               // whether a global configuration is in force
    QStringList servers{};          // the servers for every name (its default domain); may be empty while set
    bool fromConfiguration = false; // set in NetworkManager's configuration files, out of reach of a change

    bool operator==(const GlobalDnsState &) const = default;
};

} // namespace nimbrel
