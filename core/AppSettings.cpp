#include "core/AppSettings.h"

#include "core/JsonRead.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace nimbrel {

namespace {

// The presets of an account without a settings file. Their ids are fixed, the same at every read and on every
// machine: a command can name a preset by the id the last one printed before anything was saved, and exports of
// fresh accounts import into one another as the same presets instead of copies.
AppSettings makeSeeded()
{
    AppSettings settings;
    settings.presets = {
        DNSPreset{QUuid(QStringLiteral("{6c0b3f6e-2a47-4d5e-9b1f-0d3c8a1e7f21}")),
                  QStringLiteral("Cloudflare"),
                  {QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")}},
        DNSPreset{QUuid(QStringLiteral("{b4e19d52-7f08-4c63-a2d9-5e6f1b7c3a90}")),
                  QStringLiteral("Router"),
                  {QStringLiteral("192.168.88.1")}},
    };
    return settings;
}

std::expected<QList<DNSPreset>, QString> readPresets(const QJsonValue &value)
{
    if (!value.isArray())
        return std::unexpected(QCoreApplication::translate("nimbrel::AppSettings", "not an array"));
    const QJsonArray array = value.toArray();
    QList<DNSPreset> presets;
    presets.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto preset = DNSPreset::fromJson(array.at(i));
        if (!preset)
            return std::unexpected(JsonRead::withPath(QStringLiteral("[%1]").arg(i), preset.error()));
        presets.append(*std::move(preset));
    }
    return presets;
}

std::expected<QSet<QString>, QString> readStringSet(const QJsonValue &value)
{
    const auto strings = JsonRead::stringArray(value);
    if (!strings)
        return std::unexpected(strings.error());
    return QSet<QString>(strings->begin(), strings->end());
}

std::expected<std::optional<QSet<ServiceID>>, QString> readServiceSet(const QJsonValue &value)
{
    const auto strings = JsonRead::stringArray(value);
    if (!strings)
        return std::unexpected(strings.error());
    QSet<ServiceID> ids;
    ids.reserve(strings->size());
    for (const QString &raw : *strings)
        ids.insert(ServiceID(raw));
    return ids;
}

QJsonArray sortedArray(QStringList strings)
{
    // Sets carry no order; sorting keeps two writes of the same record byte-identical.
    strings.sort();
    return QJsonArray::fromStringList(strings);
}

} // namespace

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

AppSettings AppSettings::seeded()
{
    // A function-local static is built exactly once, also when two threads ask at the same time.
    static const AppSettings seeded = makeSeeded();
    return seeded;
}

AppSettings AppSettings::replacingBlankPresetNames(const AppSettings &fallback) const
{
    AppSettings repaired = *this;
    for (DNSPreset &preset : repaired.presets) {
        if (!isBlank(preset.name))
            continue;
        const auto namesake = std::find_if(fallback.presets.cbegin(), fallback.presets.cend(),
                                           [&preset](const DNSPreset &candidate) { return candidate.id == preset.id; });
        if (namesake != fallback.presets.cend() && !isBlank(namesake->name))
            preset.name = namesake->name;
    }
    return repaired;
}

QJsonObject AppSettings::toJson() const
{
    QJsonArray presetArray;
    for (const DNSPreset &preset : presets)
        presetArray.append(preset.toJson());

    QJsonObject object{
        {QStringLiteral("version"), version},
        {QStringLiteral("presets"), presetArray},
        {QStringLiteral("launchAtLogin"), launchAtLogin},
        {QStringLiteral("unresolvedServiceNames"), sortedArray(unresolvedServiceNames.values())},
    };
    if (visibleServices) {
        QStringList raws;
        raws.reserve(visibleServices->size());
        for (const ServiceID &id : *visibleServices)
            raws.append(id.raw);
        object.insert(QStringLiteral("visibleServices"), sortedArray(raws));
    }
    return object;
}

std::expected<AppSettings, QString> AppSettings::fromJson(const QJsonValue &value)
{
    if (!value.isObject()) {
        return std::unexpected(QStringLiteral("document: ") +
                               QCoreApplication::translate("nimbrel::AppSettings", "not an object"));
    }
    const QJsonObject object = value.toObject();
    using JsonRead::optional;
    using JsonRead::required;

    const auto version = optional(object, QLatin1StringView("version"), JsonRead::integer, qint64(1));
    if (!version)
        return std::unexpected(version.error());
    const auto presets = required(object, QLatin1StringView("presets"), readPresets);
    if (!presets)
        return std::unexpected(presets.error());
    const auto visibleServices =
        optional(object, QLatin1StringView("visibleServices"), readServiceSet, std::optional<QSet<ServiceID>>());
    if (!visibleServices)
        return std::unexpected(visibleServices.error());
    const auto launchAtLogin = optional(object, QLatin1StringView("launchAtLogin"), JsonRead::boolean, false);
    if (!launchAtLogin)
        return std::unexpected(launchAtLogin.error());
    const auto unresolved =
        optional(object, QLatin1StringView("unresolvedServiceNames"), readStringSet, QSet<QString>());
    if (!unresolved)
        return std::unexpected(unresolved.error());

    return AppSettings{*version, *presets, *visibleServices, *launchAtLogin, *unresolved};
}

} // namespace nimbrel
