#pragma once

#include "core/AppSettings.h"

#include <optional>

// The records that the crash test's saver writes: record n is made from n alone, so the test can tell
// which one a file holds and rebuild it to compare. Their sizes differ from one number to the next, so
// that a torn or mixed write cannot pass for a whole record.
namespace nimbrel::NumberedSettings {

inline AppSettings record(qint64 number)
{
    AppSettings settings;
    const int presetCount = 1 + static_cast<int>(number % 7);
    for (int i = 0; i < presetCount; ++i) {
        QStringList servers;
        for (int s = 0; s <= (number + i) % 4; ++s)
            servers.append(QStringLiteral("10.%1.%2.%3").arg(i).arg(s).arg(number % 250));
        const QUuid id(static_cast<uint>(number), static_cast<ushort>(i), 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 1);
        settings.presets.append(DNSPreset{id, QStringLiteral("Preset %1.%2").arg(number).arg(i), servers});
    }
    if (number % 3 != 0)
        settings.visibleServices = QSet<ServiceID>{ServiceID(QStringLiteral("service-%1").arg(number))};
    settings.launchAtLogin = number % 2 == 1;
    for (int i = 0; i < number % 5; ++i)
        settings.unresolvedServiceNames.insert(QStringLiteral("Name %1 of %2").arg(i).arg(number));
    return settings;
}

// The number a record claims through its first preset's name; nothing when it has none.
inline std::optional<qint64> numberOf(const AppSettings &settings)
{
    if (settings.presets.isEmpty())
        return std::nullopt;
    const QString name = settings.presets.first().name;
    if (!name.startsWith(QLatin1StringView("Preset ")))
        return std::nullopt;
    bool ok = false;
    const qint64 number = name.mid(7).section(u'.', 0, 0).toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace nimbrel::NumberedSettings
