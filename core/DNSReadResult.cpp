/*
 * Builds the state of a service with manual servers, falling back to automatic without encryption
 * for an empty list.
 */
#include "core/DNSReadResult.h"

namespace nimbrel {

DNSReadResult DNSReadResult::withServers(QStringList servers, DnsEncryption encryption)
{
    if (servers.isEmpty())
        return notConfigured();
    return {Kind::servers, std::move(servers), encryption};
}

} // namespace nimbrel
