#pragma once

#include "core/Authority.h"
#include "core/AuthorizationOutcome.h"

#include <optional>

namespace nimbrel {

// Owns the one authorization reference of the process and asks the authority for the right to change the
// network configuration whenever a write needs it. The reference is made once, at construction; when that
// fails every request fails with the internal-error status. The authority must outlive the holder.
class AuthorizationHolder
{
public:
    static constexpr char networkConfigurationRight[] = "system.services.systemconfiguration.network";
    // The right to change the one DNS configuration that overrides every connection's.
    static constexpr char globalDnsRight[] = "system.services.systemconfiguration.global-dns";

    explicit AuthorizationHolder(Authority &authority);
    ~AuthorizationHolder();
    AuthorizationHolder(const AuthorizationHolder &) = delete;
    AuthorizationHolder &operator=(const AuthorizationHolder &) = delete;

    // Asks for the right (the network-configuration right by default); blocks while the system's administrator
    // prompt is up.
    AuthorizationOutcome authorize(const char *right = networkConfigurationRight);

private:
    Authority &m_authority;
    std::optional<AuthorizationRef> m_ref;
};

} // namespace nimbrel
