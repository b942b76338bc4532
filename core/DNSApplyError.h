#pragma once

#include "core/Authority.h"
#include "core/AuthorizationOutcome.h"

#include <QString>
#include <optional>

namespace nimbrel {

// Why a DNS change did not happen. It carries no wording of its own: the menu turns it into text.
struct DNSApplyError
{
    // noAuthenticationAgent: the change needs an administrator password and no authentication agent could ask.
    // setByConfiguration: the service's global DNS comes from its configuration files, which only an
    // administrator can edit; the detail names where, when known. encryptionUnavailable: the servers ask for
    // encryption, and the system's resolver does not carry it out; nothing was written. notAuthorized: the system
    // refused the right without asking for a password; authorizationNotGiven: it asked, and the password was not
    // given or not accepted; authorizationUnavailable: the authorization service could not be asked.
    enum class Kind {
        unrecognizedService,
        configurationFailed,
        invalidServer,
        cancelled,
        noAuthenticationAgent,
        setByConfiguration,
        encryptionUnavailable,
        notAuthorized,
        authorizationNotGiven,
        authorizationUnavailable
    };

    Kind kind = Kind::cancelled;
    QString detail; // the service id, the failure message or the rejected server; empty otherwise

    static DNSApplyError unrecognizedService(QString serviceID)
    {
        return {Kind::unrecognizedService, std::move(serviceID)};
    }
    static DNSApplyError configurationFailed(QString message)
    {
        return {Kind::configurationFailed, std::move(message)};
    }
    static DNSApplyError invalidServer(QString server) { return {Kind::invalidServer, std::move(server)}; }
    static DNSApplyError cancelled() { return {Kind::cancelled, {}}; }
    static DNSApplyError noAuthenticationAgent() { return {Kind::noAuthenticationAgent, {}}; }
    static DNSApplyError setByConfiguration(QString where) { return {Kind::setByConfiguration, std::move(where)}; }
    static DNSApplyError encryptionUnavailable() { return {Kind::encryptionUnavailable, {}}; }
    static DNSApplyError notAuthorized() { return {Kind::notAuthorized, {}}; }
    static DNSApplyError authorizationNotGiven() { return {Kind::authorizationNotGiven, {}}; }
    static DNSApplyError authorizationUnavailable() { return {Kind::authorizationUnavailable, {}}; }

    bool operator==(const DNSApplyError &) const = default;
};

// Why a change cannot go on after asking for the right to make it; none when the right was granted.
inline std::optional<DNSApplyError> authorizationFailure(const AuthorizationOutcome &outcome)
{
    switch (outcome.kind) {
    case AuthorizationOutcome::Kind::cancelled:
        return DNSApplyError::cancelled();
    case AuthorizationOutcome::Kind::noAgent:
        return DNSApplyError::noAuthenticationAgent();
    case AuthorizationOutcome::Kind::notGiven:
        return DNSApplyError::authorizationNotGiven();
    case AuthorizationOutcome::Kind::failed:
        return outcome.status == Authority::statusDenied ? DNSApplyError::notAuthorized()
                                                         : DNSApplyError::authorizationUnavailable();
    case AuthorizationOutcome::Kind::authorized:
        break;
    }
    return std::nullopt;
}

} // namespace nimbrel
