#include "application/cli/CliJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nimbrel::CliJson {

namespace {

QString dnsKind(DNSReadResult::Kind kind)
{
    switch (kind) {
    case DNSReadResult::Kind::servers:
        return QStringLiteral("manual");
    case DNSReadResult::Kind::unrecognizedService:
        return QStringLiteral("unavailable");
    case DNSReadResult::Kind::notConfigured:
        break;
    }
    return QStringLiteral("automatic");
}

QJsonValue preset(const ConnectionStatus &connection)
{
    if (!connection.preset)
        return QJsonValue::Null;
    return QJsonObject{
        {QStringLiteral("id"), connection.preset->id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("name"), connection.preset->name},
        {QStringLiteral("match"),
         connection.match == PresetMatchKind::exact ? QStringLiteral("exact") : QStringLiteral("partial")},
    };
}

} // namespace

QByteArray status(const QList<ConnectionStatus> &connections)
{
    QJsonArray array;
    for (const ConnectionStatus &connection : connections) {
        array.append(QJsonObject{
            {QStringLiteral("name"), connection.service.name},
            {QStringLiteral("uuid"), connection.service.id.raw},
            {QStringLiteral("kind"), connection.kind()},
            {QStringLiteral("active"), connection.service.enabled},
            {QStringLiteral("dns"), dnsKind(connection.dns.kind)},
            {QStringLiteral("servers"), QJsonArray::fromStringList(connection.dns.servers)},
            {QStringLiteral("preset"), preset(connection)},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("connections"), array}}).toJson(QJsonDocument::Indented);
}

} // namespace nimbrel::CliJson
