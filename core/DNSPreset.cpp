#include "core/DNSPreset.h"

#include "core/AddressValidator.h"
#include "core/JsonRead.h"
#include "core/ServerEntry.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <algorithm>

namespace nimbrel {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::DNSPreset", text);
}

// A server written with its name apart; a text that is no address keeps its '#' and everything after it, so
// that it reads back as it was.
ServerEntry::Parts filed(const QString &server)
{
    ServerEntry::Parts parts = ServerEntry::split(server);
    if (parts.tlsName.isEmpty() || !AddressValidator::isValid(parts.address))
        return {server, {}};
    return parts;
}

// The mode of the "encryption" member.
std::expected<DnsEncryption, QString> readMode(const QJsonValue &value)
{
    const auto word = JsonRead::string(value);
    if (!word)
        return std::unexpected(word.error());
    if (const std::optional<DnsEncryption> mode = encryptionFromWord(*word))
        return *mode;
    return std::unexpected(tr("not one of none, whenAvailable, required"));
}

} // namespace

QJsonObject DNSPreset::toJson() const
{
    QStringList addresses;
    QStringList names;
    for (const QString &server : servers) {
        ServerEntry::Parts parts = filed(server);
        addresses.append(std::move(parts.address));
        names.append(std::move(parts.tlsName));
    }
    QJsonObject object{
        {QStringLiteral("id"), presetIdText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("servers"), QJsonArray::fromStringList(addresses)},
    };
    const bool named = std::ranges::any_of(names, [](const QString &tlsName) { return !tlsName.isEmpty(); });
    if (encryption != DnsEncryption::none || named) {
        QJsonObject tls{{QStringLiteral("mode"), encryptionWord(encryption)}};
        if (named)
            tls.insert(QStringLiteral("serverNames"), QJsonArray::fromStringList(names));
        object.insert(QStringLiteral("encryption"), tls);
    }
    return object;
}

std::expected<DNSPreset, QString> DNSPreset::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::unexpected(tr("not an object"));
    const QJsonObject object = value.toObject();

    const auto id = JsonRead::required(object, QLatin1StringView("id"), JsonRead::uuid);
    if (!id)
        return std::unexpected(id.error());
    const auto name = JsonRead::required(object, QLatin1StringView("name"), JsonRead::string);
    if (!name)
        return std::unexpected(name.error());
    const auto servers = JsonRead::required(object, QLatin1StringView("servers"), JsonRead::stringArray);
    if (!servers)
        return std::unexpected(servers.error());
    DNSPreset preset{*id, *name, *servers};

    const QJsonValue tlsValue = object.value(QLatin1StringView("encryption"));
    if (JsonRead::isMissing(tlsValue))
        return preset;
    const QString tlsPath = QStringLiteral("encryption");
    if (!tlsValue.isObject())
        return std::unexpected(JsonRead::withPath(tlsPath, tr("not an object")));
    const QJsonObject tls = tlsValue.toObject();
    const auto mode = JsonRead::optional(tls, QLatin1StringView("mode"), readMode, DnsEncryption::none);
    if (!mode)
        return std::unexpected(JsonRead::withPath(tlsPath, mode.error()));
    preset.encryption = *mode;
    const auto names = JsonRead::optional(tls, QLatin1StringView("serverNames"), JsonRead::stringArray, QStringList());
    if (!names)
        return std::unexpected(JsonRead::withPath(tlsPath, names.error()));
    if (names->isEmpty())
        return preset;
    if (names->size() != preset.servers.size())
        return std::unexpected(
            JsonRead::withPath(tlsPath + QStringLiteral(".serverNames"), tr("not one name for each server")));
    for (qsizetype i = 0; i < names->size(); ++i)
        preset.servers[i] = ServerEntry::joined(preset.servers.at(i), names->at(i));
    return preset;
}

QString presetIdText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace nimbrel
