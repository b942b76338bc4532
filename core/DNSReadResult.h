#pragma once

#include "core/DnsEncryption.h"

#include <QStringList>

namespace nimbrel {

// The DNS state of one service: its manual servers as stored (each with its TLS name, if any) and the encryption
// it asks for, automatic (notConfigured), or no such service.
struct DNSReadResult
{
    enum class Kind { servers, notConfigured, unrecognizedService };

    Kind kind = Kind::notConfigured;
    QStringList servers;                            // never empty when kind is servers; empty otherwise
    DnsEncryption encryption = DnsEncryption::none; // none unless kind is servers

    // An empty list reads as notConfigured, so that `servers` never carries an empty list.
    static DNSReadResult withServers(QStringList servers, DnsEncryption encryption = DnsEncryption::none);
    static DNSReadResult notConfigured() { return {}; }
    static DNSReadResult unrecognizedService() { return {Kind::unrecognizedService, {}, DnsEncryption::none}; }

    bool operator==(const DNSReadResult &) const = default;
};

} // namespace nimbrel
