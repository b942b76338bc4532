#include "core/PresetTransfer.h"

#include "core/AddressValidator.h"
#include "core/AppSettings.h"
#include "core/JsonRead.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace nimbrel::PresetTransfer {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::PresetTransfer", text);
}

// The rule a read preset breaks beyond the settings file's form, as "servers[0]: ..."; empty when none.
QString brokenRule(const DNSPreset &preset)
{
    if (preset.servers.isEmpty())
        return JsonRead::withPath(QStringLiteral("servers"), tr("no server listed"));
    for (qsizetype i = 0; i < preset.servers.size(); ++i) {
        if (!AddressValidator::isValid(preset.servers.at(i))) {
            return JsonRead::withPath(QStringLiteral("servers[%1]").arg(i),
                                      tr("\"%1\" is not an IP address").arg(preset.servers.at(i)));
        }
    }
    return {};
}

} // namespace

QString fallbackName()
{
    return tr("New Preset");
}

QByteArray document(const QList<DNSPreset> &presets)
{
    QJsonArray array;
    for (const DNSPreset &preset : presets)
        array.append(preset.toJson());
    return QJsonDocument(QJsonObject{{QStringLiteral("presets"), array}}).toJson(QJsonDocument::Indented);
}

std::expected<QList<DNSPreset>, QString> read(const QByteArray &document)
{
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return std::unexpected(tr("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset));
    }
    if (!parsed.isObject())
        return std::unexpected(JsonRead::withPath(QStringLiteral("document"), tr("not an object")));
    const QJsonValue presetsValue = parsed.object().value(QLatin1StringView("presets"));
    if (!presetsValue.isArray())
        return std::unexpected(JsonRead::withPath(QStringLiteral("presets"), tr("not an array")));

    const QJsonArray array = presetsValue.toArray();
    QList<DNSPreset> presets;
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString path = QStringLiteral("presets[%1]").arg(i);
        const auto preset = DNSPreset::fromJson(array.at(i));
        if (!preset)
            return std::unexpected(JsonRead::withPath(path, preset.error()));
        if (const QString rule = brokenRule(*preset); !rule.isEmpty())
            return std::unexpected(JsonRead::withPath(path, rule));
        if (ids.contains(preset->id))
            return std::unexpected(
                JsonRead::withPath(path + QStringLiteral(".id"), tr("the same id as an earlier preset")));
        ids.insert(preset->id);
        presets.append(*preset);
    }
    return presets;
}

QList<DNSPreset> merging(const QList<DNSPreset> &existing, const QList<DNSPreset> &imported)
{
    QList<DNSPreset> merged = existing;
    for (DNSPreset preset : imported) {
        const auto same = std::find_if(merged.begin(), merged.end(),
                                       [&preset](const DNSPreset &candidate) { return candidate.id == preset.id; });
        if (same != merged.end()) {
            if (isBlank(preset.name))
                preset.name = same->name;
            *same = preset;
            continue;
        }
        if (isBlank(preset.name))
            preset.name = fallbackName();
        merged.append(preset);
    }
    return merged;
}

} // namespace nimbrel::PresetTransfer
