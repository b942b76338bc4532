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

    explicit AuthorizationHolder(Authority &authority);
    ~AuthorizationHolder();
    AuthorizationHolder(const AuthorizationHolder &) = delete;
    AuthorizationHolder &operator=(const AuthorizationHolder &) = delete;

    // Blocks while the system's administrator prompt is up.
    AuthorizationOutcome authorize();

private:
    Authority &m_authority;
    std::optional<AuthorizationRef> m_ref;
};

} // namespace nimbrel
