#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QUuid>
#include <expected>

// Typed reads of single JSON values for the settings document. Each failure is a short rule text
// ("not a string"); callers put the member's path in front of it.
namespace nimbrel::JsonRead {

// An absent member and an explicit null both count as "not given".
inline bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// A JSON number with an integral value that fits in 64 bits; 2.0 counts, 2.5 and 1e30 do not.
std::expected<qint64, QString> integer(const QJsonValue &value);

std::expected<bool, QString> boolean(const QJsonValue &value);

std::expected<QString, QString> string(const QJsonValue &value);

// An array whose elements are all strings; the error names the first bad element ("[2]: not a string").
std::expected<QStringList, QString> stringArray(const QJsonValue &value);

// A UUID in its 36-character hyphenated form, hexadecimal digits of either case.
std::expected<QUuid, QString> uuid(const QJsonValue &value);

// The rule text of a required member that is absent or null: "missing".
QString missing();

// Puts a member's name in front of a rule text: "servers" + "[2]: not a string" gives
// "servers[2]: not a string", "id" + "not a UUID" gives "id: not a UUID" and "presets[1]" + "id: not a UUID"
// gives "presets[1].id: not a UUID".
QString withPath(const QString &path, const QString &error);

// Reads a required member: absent or null is an error, and so is a value that the reader rejects.
template <typename Read>
auto required(const QJsonObject &object, QLatin1StringView key, Read read) -> decltype(read(QJsonValue()))
{
    const QJsonValue value = object.value(key);
    if (isMissing(value))
        return std::unexpected(withPath(QString(key), missing()));
    auto result = read(value);
    if (!result)
        return std::unexpected(withPath(QString(key), result.error()));
    return result;
}

// Reads an optional member: absent or null gives the fallback, any other value must satisfy the reader.
template <typename Read, typename T>
auto optional(const QJsonObject &object, QLatin1StringView key, Read read, T fallback) -> decltype(read(QJsonValue()))
{
    const QJsonValue value = object.value(key);
    if (isMissing(value))
        return fallback;
    auto result = read(value);
    if (!result)
        return std::unexpected(withPath(QString(key), result.error()));
    return result;
}

} // namespace nimbrel::JsonRead
