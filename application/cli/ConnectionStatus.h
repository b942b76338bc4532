#pragma once

#include "core/DNSPreset.h"
#include "core/DNSReadResult.h"
#include "core/NetworkServiceInfo.h"
#include "core/OtherServers.h"
#include "core/PresetMatchKind.h"

#include <QList>
#include <optional>

namespace nimbrel {

// One connection as `nimbrel status` shows it: its DNS now and the preset the menu marks for it.
struct ConnectionStatus
{
    NetworkServiceInfo service;
    DNSReadResult dns;
    std::optional<DNSPreset> preset; // the preset in use, as PresetMatching::inUse tells it
    PresetMatchKind match = PresetMatchKind::none;
    bool managed = false;              // the preset is one the administrator provides
    OtherServers::Finding others = {}; // who else the system asks for names besides its servers

    // With the preset the connection uses, as the menu's tooltip and checks name it.
    static ConnectionStatus of(const NetworkServiceInfo &service, const DNSReadResult &dns,
                               const QList<DNSPreset> &presets);

    // "wifi", "ethernet", "vpn", ...: the interface type in lower case, "other" when there is none.
    QString kind() const;
};

} // namespace nimbrel
