#include "core/PresetTransfer.h"

#include "core/AppSettings.h"
#include "core/JsonRead.h"
#include "core/LimitedRead.h"
#include "core/PresetRules.h"
#include "core/RegularFile.h"
#include "core/ServerEntry.h"
#include "core/SettingsDocument.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

namespace nimbrel::PresetTransfer {

namespace {

QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("nimbrel::PresetTransfer", text, disambiguation, n);
}

// The rule a read preset breaks beyond the settings file's form, as "servers[0]: ..."; empty when none.
QString brokenRule(const DNSPreset &preset)
{
    if (PresetRules::isNameTooLong(preset.name))
        return JsonRead::withPath(QStringLiteral("name"),
                                  tr("more than %n characters", nullptr, int(PresetRules::maxNameLength)));
    if (preset.servers.isEmpty())
        return JsonRead::withPath(QStringLiteral("servers"), tr("no server listed"));
    if (PresetRules::hasTooManyServers(preset.servers))
        return JsonRead::withPath(QStringLiteral("servers"),
                                  tr("more than %n servers", nullptr, int(PresetRules::maxServers)));
    for (qsizetype i = 0; i < preset.servers.size(); ++i) {
        const QString &server = preset.servers.at(i);
        if (ServerEntry::isValid(server))
            continue;
        const ServerEntry::Parts parts = ServerEntry::split(server);
        if (!ServerEntry::isValid(parts.address)) {
            return JsonRead::withPath(QStringLiteral("servers[%1]").arg(i),
                                      tr("\"%1\" is not an IP address").arg(parts.address));
        }
        return JsonRead::withPath(QStringLiteral("encryption.serverNames[%1]").arg(i),
                                  tr("\"%1\" is not a host name").arg(parts.tlsName));
    }
    return {};
}

// A hand-written file's preset as a preset reads: without an id it gets a new one (where ids may be missing),
// without a name a blank one
// (which the merge names as it names a blank one), and its servers lose the blanks around them, as the settings
// window takes them. Anything else stays for the preset's own reading to judge.
QJsonValue completed(const QJsonValue &value, MissingIds missingIds)
{
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    if (const QJsonValue id = object.value(QLatin1StringView("id"));
        missingIds == MissingIds::newOnes && (id.isUndefined() || id.isNull()))
        object.insert(QLatin1StringView("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (const QJsonValue name = object.value(QLatin1StringView("name")); name.isUndefined() || name.isNull())
        object.insert(QLatin1StringView("name"), QString());
    if (const QJsonValue servers = object.value(QLatin1StringView("servers")); servers.isArray()) {
        QJsonArray trimmed;
        for (const QJsonValue &server : servers.toArray())
            trimmed.append(server.isString() ? QJsonValue(server.toString().trimmed()) : server);
        object.insert(QLatin1StringView("servers"), trimmed);
    }
    return object;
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

std::expected<QList<DNSPreset>, QString> read(const QByteArray &document, MissingIds missingIds)
{
    if (isBlank(QString::fromUtf8(document)))
        return std::unexpected(tr("the file is empty"));
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return std::unexpected(tr("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset));
    }
    if (!parsed.isObject())
        return std::unexpected(JsonRead::withPath(QStringLiteral("document"), tr("not an object")));
    const QJsonValue presetsValue = parsed.object().value(QLatin1StringView("presets"));
    if (presetsValue.isUndefined() || presetsValue.isNull())
        return std::unexpected(JsonRead::withPath(QStringLiteral("presets"), JsonRead::missing()));
    if (!presetsValue.isArray())
        return std::unexpected(JsonRead::withPath(QStringLiteral("presets"), tr("not an array")));

    const QJsonArray array = presetsValue.toArray();
    QList<DNSPreset> presets;
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString path = QStringLiteral("presets[%1]").arg(i);
        const auto preset = DNSPreset::fromJson(completed(array.at(i), missingIds));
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
    merged.reserve(existing.size() + imported.size());
    // Where each id is first in the list (filled from the end): a hand-edited file may hold an id twice, and the
    // first one is updated.
    QHash<QUuid, qsizetype> firstWithId;
    firstWithId.reserve(merged.size() + imported.size());
    for (qsizetype i = merged.size() - 1; i >= 0; --i)
        firstWithId.insert(merged.at(i).id, i);
    for (DNSPreset preset : imported) {
        if (const auto same = firstWithId.constFind(preset.id); same != firstWithId.cend()) {
            DNSPreset &target = merged[*same];
            if (isBlank(preset.name))
                preset.name = target.name;
            target = std::move(preset);
            continue;
        }
        if (isBlank(preset.name))
            preset.name = fallbackName();
        firstWithId.insert(preset.id, merged.size());
        merged.append(std::move(preset));
    }
    return merged;
}

std::expected<QByteArray, FileFailure> readFile(const QString &path, Opening opening)
{
    QFile file;
    if (opening == Opening::regularFileOnly) {
        if (const auto opened = LimitedRead::openRegularFile(file, path); !opened)
            return std::unexpected(FileFailure{FileFailure::Kind::unreadable, opened.error()});
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::unexpected(FileFailure{FileFailure::Kind::unreadable, file.errorString()});
    }
    return readFile(file);
}

std::expected<QByteArray, FileFailure> readFile(QIODevice &device)
{
    auto document = LimitedRead::upTo(device, SettingsStore::maxDocumentBytes);
    if (!document && document.error() == LimitedRead::Failure::tooLarge)
        return std::unexpected(FileFailure{FileFailure::Kind::tooLarge, {}});
    if (!document)
        return std::unexpected(FileFailure{FileFailure::Kind::unreadable, device.errorString()});
    return *std::move(document);
}

std::expected<void, QString> writeFile(const QString &path, const QList<DNSPreset> &presets)
{
    return RegularFile::replace(path, document(presets));
}

QString sizeLimitText()
{
    return QLocale().formattedDataSize(SettingsStore::maxDocumentBytes, 0, QLocale::DataSizeIecFormat);
}

std::optional<QString> sizeError(const AppSettings &merged)
{
    if (SettingsDocument::encode(merged).size() <= SettingsStore::maxDocumentBytes)
        return std::nullopt;
    return tr("would make the settings larger than %1").arg(sizeLimitText());
}

} // namespace nimbrel::PresetTransfer
