#pragma once

#include <QStringList>

namespace nimbrel {

// The DNS state of one service: its manual servers as stored, automatic (notConfigured), or no such service.
struct DNSReadResult
{
    enum class Kind { servers, notConfigured, unrecognizedService };

    Kind kind = Kind::notConfigured;
    QStringList servers; // never empty when kind is servers; empty otherwise

    // An empty list reads as notConfigured, so that `servers` never carries an empty list.
    static DNSReadResult withServers(QStringList servers);
    static DNSReadResult notConfigured() { return {}; }
    static DNSReadResult unrecognizedService() { return {Kind::unrecognizedService, {}}; }

    bool operator==(const DNSReadResult &) const = default;
};

} // namespace nimbrel
