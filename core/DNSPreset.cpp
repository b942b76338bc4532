#include "core/DNSPreset.h"

#include "core/JsonRead.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace nimbrel {

QJsonObject DNSPreset::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), presetIdText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("servers"), QJsonArray::fromStringList(servers)},
    };
}

std::expected<DNSPreset, QString> DNSPreset::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::unexpected(QCoreApplication::translate("nimbrel::DNSPreset", "not an object"));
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
    return DNSPreset{*id, *name, *servers};
}

QString presetIdText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace nimbrel
