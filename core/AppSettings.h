#pragma once

#include "core/DNSPreset.h"
#include "core/ServiceID.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <expected>
#include <optional>

namespace nimbrel {

// Everything the user configures; persisted as one JSON document by the settings store.
struct AppSettings
{
    // Layout of the document: version 2 names visible services by identifier, 1 and below by name.
    static constexpr qint64 currentVersion = 2;

    qint64 version = currentVersion;
    QList<DNSPreset> presets;
    // Absent: the user never chose and the default visibility rule applies. Present and empty is a choice.
    std::optional<QSet<ServiceID>> visibleServices;
    bool launchAtLogin = false;
    // Names carried over from a version-1 document that no service identifier matched yet.
    QSet<QString> unresolvedServiceNames;

    bool operator==(const AppSettings &) const = default;

    // The first-run defaults, "Cloudflare" and "Router", made once per run: every call returns the same
    // two UUIDs until the program ends.
    static AppSettings seeded();

    // Gives each preset whose name is blank the name its namesake (same id) has in the fallback, when
    // that name is not blank itself; nothing else changes.
    AppSettings replacingBlankPresetNames(const AppSettings &fallback) const;

    QJsonObject toJson() const;
    // Fails as a whole on the first rule the document breaks; the error names the member and the rule,
    // as in "presets[1].id: not a UUID".
    static std::expected<AppSettings, QString> fromJson(const QJsonValue &value);
};

// True when nothing remains of the text after trimming white space and line breaks from both ends.
bool isBlank(QStringView text);

} // namespace nimbrel
