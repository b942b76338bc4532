/*
 * Pairs a connection's DNS reading with the preset that matches it, and turns its interface type
 * into the word shown for it.
 */
#include "application/cli/ConnectionStatus.h"

#include "core/NetworkKeys.h"
#include "core/PresetMatching.h"

namespace nimbrel {

ConnectionStatus ConnectionStatus::of(const NetworkServiceInfo &service, const DNSReadResult &dns,
                                      const QList<DNSPreset> &presets)
{
    // The fifth value leaves managed false, and others keeps its default: neither is worked out
    // here.
    ConnectionStatus status{service, dns, std::nullopt, PresetMatchKind::none, {}};
    if (std::optional<PresetMatching::InUse> used = PresetMatching::inUse(presets, dns)) {
        status.preset = std::move(used->preset);
        status.match = used->kind;
    }
    return status;
}

QString ConnectionStatus::kind() const
{
    // Compared before lower-casing, so case matters here; any other type, such as "Ethernet", just
    // becomes "ethernet".
    if (service.interfaceType == NetworkKeys::wifiInterfaceType)
        return QStringLiteral("wifi");
    if (service.interfaceType.isEmpty())
        return QStringLiteral("other");
    return service.interfaceType.toLower();
}

} // namespace nimbrel
