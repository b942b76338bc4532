#pragma once

#include "core/DnsEncryption.h"
#include "core/ServiceID.h"

#include <QMetaType>
#include <QStringList>

namespace nimbrel {

// What one preset line or Automatic line of the menu applies: these servers to this service, or, from the
// "All Networks" block, as the global DNS of every network (with no service). An empty list means automatic DNS
// (no global DNS). The choice is what the line is called: the preset's name, or "Automatic (DHCP)".
struct PresetSelection
{
    ServiceID service;
    QStringList servers;
    QString choice;
    bool allNetworks = false;
    DnsEncryption encryption = DnsEncryption::none;

    bool operator==(const PresetSelection &) const = default;
};

} // namespace nimbrel

Q_DECLARE_METATYPE(nimbrel::PresetSelection)
