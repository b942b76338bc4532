#pragma once

#include "core/DnsEncryption.h"

#include <QJsonObject>
#include <QStringList>
#include <QUuid>
#include <expected>

namespace nimbrel {

// A named, ordered list of DNS servers, each an address with or without a TLS name (see ServerEntry), and the
// encryption the preset asks for. The id is its identity and never changes; the record itself checks nothing
// (blank names, empty lists and non-addresses are all representable).
//
// In JSON the servers stay plain addresses, so that a version that knows no encryption reads the same servers;
// the TLS names and the encryption go in one optional member that such a version passes over:
// "encryption": {"mode": "required", "serverNames": ["cloudflare-dns.com", ""]}, the names (empty for none) in
// the servers' order. A preset without either has no such member.
struct DNSPreset
{
    QUuid id;
    QString name;
    QStringList servers;
    DnsEncryption encryption = DnsEncryption::none;

    bool operator==(const DNSPreset &) const = default;

    QJsonObject toJson() const;
    // The error names the member and the rule it broke ("id: not a UUID").
    static std::expected<DNSPreset, QString> fromJson(const QJsonValue &value);
};

// A preset's id as the settings file and the command line write it: upper case, without braces.
QString presetIdText(const QUuid &id);

} // namespace nimbrel
