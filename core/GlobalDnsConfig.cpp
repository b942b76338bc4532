/*
 * Puts authorization in front of changes to the global DNS configuration, while reads go straight
 * to the backend. Both apply() and clear() end in the private write(), which passes on the
 * reference it was granted.
 */
#include "core/GlobalDnsConfig.h"

#include "core/AddressValidator.h"
#include "core/ServerEntry.h"

namespace nimbrel {

GlobalDnsConfig::GlobalDnsConfig(GlobalDns &globalDns, AuthorizationHolder &authorization)
    : m_globalDns(globalDns), m_authorization(authorization)
{}

std::optional<GlobalDnsState> GlobalDnsConfig::inForce() const
{
    const GlobalDns::State read = m_globalDns.state();
    // A failed read and an unset configuration look alike here; state() tells them apart.
    if (!read || !read->set)
        return std::nullopt;
    return *read;
}

std::expected<void, DNSApplyError> GlobalDnsConfig::apply(const QStringList &servers)
{
    // The whole list is checked before write(), so a bad last entry causes neither an
    // authorization request nor a partial change.
    for (const QString &server : servers) {
        if (!ServerEntry::isValid(server))
            return std::unexpected(DNSApplyError::invalidServer(server));
    }
    // The global configuration takes addresses only; a TLS name serves encryption, which it does not carry.
    return write(AddressValidator::withoutRepeats(ServerEntry::addresses(servers)));
}

std::expected<void, DNSApplyError> GlobalDnsConfig::clear()
{
    return write({});
}

std::expected<void, DNSApplyError> GlobalDnsConfig::write(const QStringList &servers)
{
    // Clearing needs the same right as setting; a failure returns before the backend is touched.
    const AuthorizationOutcome outcome = m_authorization.authorize(AuthorizationHolder::globalDnsRight);
    if (const std::optional<DNSApplyError> failure = authorizationFailure(outcome))
        return std::unexpected(*failure);
    return m_globalDns.write(servers, outcome.ref);
}

} // namespace nimbrel
