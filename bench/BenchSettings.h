#pragma once

#include "core/AppSettings.h"
#include "core/NetworkServiceInfo.h"

#include <QList>
#include <QUuid>

namespace nimbrel::bench {

// The settings file of the menu benchmarks: 20 presets (the first Cloudflare's servers, the others made up), the
// first `shown` profiles shown.
inline AppSettings menuSettings(const QList<NetworkServiceInfo> &services, qsizetype shown)
{
    AppSettings settings;
    for (int i = 0; i < 20; ++i) {
        settings.presets.append(DNSPreset{QUuid::createUuid(),
                                          QStringLiteral("Preset %1").arg(i + 1),
                                          {QStringLiteral("10.0.%1.1").arg(i), QStringLiteral("10.0.%1.2").arg(i)}});
    }
    settings.presets[0].servers = {QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")};
    settings.visibleServices = QSet<ServiceID>{};
    for (const NetworkServiceInfo &service : services.mid(0, shown))
        settings.visibleServices->insert(service.id);
    return settings;
}

} // namespace nimbrel::bench
