/*
 * Builds the JSON documents that the commands print with --json, as UTF-8 bytes that the caller
 * writes out. The functions for status, speed test and preset list each fill one array, wrap it in
 * a top-level object and format it with indentation. Small local helpers make the nested values. A
 * value that does not exist is written as null with its key kept, so a script can rely on the key;
 * the preset list's "managed" is the exception. Nothing is stored between calls.
 */
#include "application/cli/CliJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nimbrel::CliJson {

namespace {

// These words are part of the output format that scripts read, so they are neither translated nor
// shared with the table's wording. The notConfigured case leaves the switch and becomes
// "automatic".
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
    // Without a matching preset the whole value is null, not an object with empty members.
    if (!connection.preset)
        return QJsonValue::Null;
    return QJsonObject{
        {QStringLiteral("id"), presetIdText(connection.preset->id)},
        {QStringLiteral("name"), connection.preset->name},
        {QStringLiteral("match"),
         connection.match == PresetMatchKind::exact ? QStringLiteral("exact") : QStringLiteral("partial")},
        {QStringLiteral("managed"), connection.managed},
    };
}

// Keeps the fraction by dividing as a double: 12345 microseconds become 12.345. An absent time
// becomes null, which a reader can tell apart from a measured 0.
QJsonValue milliseconds(const std::optional<std::chrono::microseconds> &time)
{
    if (!time)
        return QJsonValue::Null;
    return double(time->count()) / 1000.0;
}

// Describes one preset and, under "perServer", each of its servers. The caller passes in `fastest`
// because that is known from comparing all presets, not from this one.
QJsonObject presetSpeed(const PresetSpeed &preset, bool fastest)
{
    QJsonArray servers;
    for (const ServerSpeed &server : preset.perServer) {
        servers.append(QJsonObject{
            {QStringLiteral("server"), server.server},
            {QStringLiteral("answered"), qint64(server.answered)},
            {QStringLiteral("lost"), qint64(server.lost)},
            {QStringLiteral("medianMs"), milliseconds(server.median)},
            {QStringLiteral("tlsSetupMs"), milliseconds(server.tlsSetup)},
            {QStringLiteral("tlsFailure"), server.failure.isEmpty() ? QJsonValue() : QJsonValue(server.failure)},
        });
    }
    return QJsonObject{
        {QStringLiteral("id"), presetIdText(preset.id)},
        {QStringLiteral("name"), preset.name},
        {QStringLiteral("servers"), QJsonArray::fromStringList(preset.servers)},
        {QStringLiteral("answered"), preset.best.has_value()},
        {QStringLiteral("medianMs"), milliseconds(preset.median())},
        {QStringLiteral("encrypted"), preset.encrypted},
        {QStringLiteral("tlsSetupMs"), milliseconds(preset.tlsSetup())},
        {QStringLiteral("bestServer"), preset.best ? QJsonValue(preset.servers.at(*preset.best)) : QJsonValue()},
        {QStringLiteral("fastest"), fastest},
        {QStringLiteral("perServer"), servers},
    };
}

} // namespace

QByteArray speedTest(const SpeedTestResult &result)
{
    QJsonArray presets;
    // `fastest` holds an index into this same list. When it is empty it equals no index, so no
    // preset is marked.
    for (qsizetype i = 0; i < result.presets.size(); ++i)
        presets.append(presetSpeed(result.presets.at(i), result.fastest == i));
    // The time is converted to UTC first, so its text ends in Z and does not depend on the
    // computer's time zone. The timeout is written as the plain count of milliseconds.
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("takenAt"), result.takenAt.toUTC().toString(Qt::ISODate)},
                             {QStringLiteral("domain"), result.domain},
                             {QStringLiteral("queriesPerServer"), qint64(result.queriesPerServer)},
                             {QStringLiteral("timeoutMs"), qint64(result.timeout.count())},
                             {QStringLiteral("presets"), presets},
                         })
        .toJson(QJsonDocument::Indented);
}

QByteArray presets(const QList<DNSPreset> &presets, const ManagedConfiguration &managed)
{
    QJsonArray array;
    for (const DNSPreset &preset : presets) {
        // Starts from the preset's own JSON form. "managed" is added just where it is true, so
        // other presets lack the key, while a status document always gives it as true or false
        // inside a preset.
        QJsonObject object = preset.toJson();
        if (managed.isManaged(preset.id))
            object.insert(QStringLiteral("managed"), true);
        array.append(object);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("presets"), array}}).toJson(QJsonDocument::Indented);
}

namespace {

// Who else the system asks for names besides the connection's servers: null when no one (or not read).
QJsonValue othersAsked(const OtherServers::Finding &finding)
{
    if (finding.kind == OtherServers::Finding::Kind::none)
        return QJsonValue::Null;
    QJsonArray others;
    // A target whose source is neither the global DNS nor the resolver counts as "connection". Its
    // connection and device names become null when empty.
    for (const LookupTarget &target : finding.others) {
        QString source = QStringLiteral("connection");
        if (target.source == LookupTarget::Source::globalDns)
            source = QStringLiteral("globalDns");
        else if (target.source == LookupTarget::Source::resolver)
            source = QStringLiteral("resolver");
        others.append(QJsonObject{
            {QStringLiteral("source"), source},
            {QStringLiteral("connection"),
             target.connection.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(target.connection)},
            {QStringLiteral("device"),
             target.device.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(target.device)},
            {QStringLiteral("servers"), QJsonArray::fromStringList(target.servers)},
        });
    }
    return QJsonObject{
        {QStringLiteral("how"),
         finding.kind == OtherServers::Finding::Kind::also ? QStringLiteral("also") : QStringLiteral("instead")},
        {QStringLiteral("others"), others},
    };
}

} // namespace

QByteArray status(const QList<ConnectionStatus> &connections, const std::optional<GlobalDnsState> &globalDns)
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
            {QStringLiteral("encryption"), encryptionWord(connection.dns.encryption)},
            {QStringLiteral("preset"), preset(connection)},
            {QStringLiteral("othersAsked"), othersAsked(connection.others)},
        });
    }
    // Null here says that no global DNS was reported, as opposed to an object whose server list is
    // empty.
    const QJsonValue global = globalDns
                                  ? QJsonValue(QJsonObject{
                                        {QStringLiteral("servers"), QJsonArray::fromStringList(globalDns->servers)},
                                        {QStringLiteral("fromConfiguration"), globalDns->fromConfiguration},
                                    })
                                  : QJsonValue(QJsonValue::Null);
    return QJsonDocument(QJsonObject{{QStringLiteral("connections"), array}, {QStringLiteral("globalDns"), global}})
        .toJson(QJsonDocument::Indented);
}

} // namespace nimbrel::CliJson
