#include "application/cli/ConnectionStatus.h"

#include "core/NetworkKeys.h"
#include "core/PresetMatching.h"

namespace nimbrel {

ConnectionStatus ConnectionStatus::of(const NetworkServiceInfo &service, const DNSReadResult &dns,
                                      const QList<DNSPreset> &presets)
{
    ConnectionStatus status{service, dns, std::nullopt, PresetMatchKind::none, {}};
    for (const DNSPreset &preset : presets) {
        const PresetMatchKind kind = PresetMatching::matchKind(preset, dns);
        if (kind == PresetMatchKind::exact)
            return ConnectionStatus{service, dns, preset, kind, {}};
        if (kind == PresetMatchKind::partial && !status.preset) {
            status.preset = preset;
            status.match = kind;
        }
    }
    return status;
}

QString ConnectionStatus::kind() const
{
    if (service.interfaceType == NetworkKeys::wifiInterfaceType)
        return QStringLiteral("wifi");
    if (service.interfaceType.isEmpty())
        return QStringLiteral("other");
    return service.interfaceType.toLower();
}

} // namespace nimbrel
