#include "core/DNSReadResult.h"

namespace nimbrel {

DNSReadResult DNSReadResult::withServers(QStringList servers)
{
    if (servers.isEmpty())
        return notConfigured();
    return {Kind::servers, std::move(servers)};
}

} // namespace nimbrel
