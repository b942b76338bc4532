#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QUuid>
#include <expected>

namespace nimbrel {

// A named, ordered list of DNS server addresses. The id is its identity and never changes; the record
// itself checks nothing (blank names, empty lists and non-addresses are all representable).
struct DNSPreset
{
    QUuid id;
    QString name;
    QStringList servers;

    bool operator==(const DNSPreset &) const = default;

    QJsonObject toJson() const;
    // The error names the member and the rule it broke ("id: not a UUID").
    static std::expected<DNSPreset, QString> fromJson(const QJsonValue &value);
};

// A preset's id as the settings file and the command line write it: upper case, without braces.
QString presetIdText(const QUuid &id);

} // namespace nimbrel
