#pragma once

#include "core/AuthorizationRef.h"

namespace nimbrel {

// The result of one request for the network-configuration right.
struct AuthorizationOutcome
{
    // noAgent: the right needs an administrator password, but no authentication agent is there to ask for it.
    // notGiven: the agent asked, and the password was not given or not accepted (an agent that closes its prompt
    // without telling the system gives this too, where one that tells gives cancelled).
    enum class Kind { authorized, failed, cancelled, noAgent, notGiven };

    Kind kind = Kind::cancelled;
    AuthorizationRef ref; // authorized: the holder's own reference, borrowed
    qint32 status = 0;    // failed: the status as the authority gave it

    static AuthorizationOutcome authorized(AuthorizationRef ref) { return {Kind::authorized, ref, 0}; }
    static AuthorizationOutcome failed(qint32 status) { return {Kind::failed, {}, status}; }
    static AuthorizationOutcome cancelled() { return {Kind::cancelled, {}, 0}; }
    static AuthorizationOutcome noAgent() { return {Kind::noAgent, {}, 0}; }
    static AuthorizationOutcome notGiven() { return {Kind::notGiven, {}, 0}; }

    bool operator==(const AuthorizationOutcome &) const = default;
};

} // namespace nimbrel
