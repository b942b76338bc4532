#pragma once

#include "core/DNSQueryResult.h"
#include "core/DnsEncryption.h"
#include "core/LinkLookup.h"
#include "core/LookupTarget.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <optional>

namespace nimbrel {

// What the checks after a switch found: whether each new server answers a DNS query, and whether the system's
// resolver uses the new servers.
struct SwitchCheckResult
{
    struct InUse
    {
        enum class State {
            notChecked, // the connection is not active now: its servers take effect when it next connects
            inUse,      // the system's resolver lists every new server
            elsewhere,  // it still lists others (systemServers) when the time was up
            unreadable  // what it uses could not be read (error)
        };

        State state = State::notChecked;
        QStringList systemServers;
        QString error;
        // Who else the system asks for a name without a routing domain (as OtherServers finds it): when in use, also
        // these; elsewhere, these instead. Empty when no one else, or when that could not be read.
        QList<LookupTarget> others = {};

        bool operator==(const InUse &) const = default;
    };

    QStringList servers;           // the new servers, in the order of the switch
    QList<DNSQueryResult> answers; // one per server, in the same order
    InUse inUse;
    // For an encrypted preset on an active connection: the servers are asked through the system's resolver on the
    // connection's link, which alone speaks DNS over TLS, in place of each one directly (answers stays empty).
    DnsEncryption encryption = DnsEncryption::none;
    std::optional<LinkLookup> throughLink = {};

    bool operator==(const SwitchCheckResult &) const = default;
};

} // namespace nimbrel

Q_DECLARE_METATYPE(nimbrel::SwitchCheckResult)
