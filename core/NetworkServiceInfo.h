#pragma once

#include "core/ServiceID.h"

#include <QString>

namespace nimbrel {

// One network service as the network configuration lists it; never persisted.
struct NetworkServiceInfo
{
    ServiceID id;
    QString name;
    QString interfaceType; // NetworkKeys::wifiInterfaceType, "VPN", ...; empty when there is no interface
    QString device;        // the interface's device name; empty when there is none
    bool enabled = false;

    bool operator==(const NetworkServiceInfo &) const = default;
};

} // namespace nimbrel
