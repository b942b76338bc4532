#pragma once

#include "core/AuthorizationHolder.h"
#include "core/GlobalDns.h"

namespace nimbrel {

// The way in and out of the system's global DNS configuration: reads it, and sets or clears it with the
// administrator's authorization for that right. The backend and the holder must outlive it.
class GlobalDnsConfig
{
public:
    GlobalDnsConfig(GlobalDns &globalDns, AuthorizationHolder &authorization);

    GlobalDns::State state() const { return m_globalDns.state(); }
    // The configuration while one is in force; none when it is not, or could not be read.
    std::optional<GlobalDnsState> inForce() const;
    bool reachesResolver() const { return m_globalDns.reachesResolver(); }

    // Checks every server first and writes nothing when one is not an address; an empty list clears.
    std::expected<void, DNSApplyError> apply(const QStringList &servers);
    std::expected<void, DNSApplyError> clear();

private:
    std::expected<void, DNSApplyError> write(const QStringList &servers);

    GlobalDns &m_globalDns;
    AuthorizationHolder &m_authorization;
};

} // namespace nimbrel
