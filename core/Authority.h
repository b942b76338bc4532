#pragma once

#include "core/AuthorizationRef.h"

#include <QByteArray>
#include <expected>

namespace nimbrel {

// The system's authorization service: creates references, asks for named rights on them, frees them.
// Statuses and flags carry the values of Authorization Services, whatever the backend underneath, and one status
// of this program's own; they never reach the user's text.
class Authority
{
public:
    static constexpr qint32 statusSuccess = 0;
    static constexpr qint32 statusDenied = -60005;
    static constexpr qint32 statusCanceled = -60006;
    // The right needs the user to authenticate, but nothing can ask: no authentication agent is running.
    static constexpr qint32 statusInteractionNotAllowed = -60007;
    static constexpr qint32 statusInternal = -60008;
    // Not one of Authorization Services': the user was asked to authenticate and the right was not given, for a
    // wrong password or a prompt closed without saying so.
    static constexpr qint32 statusNotGiven = -60100;

    static constexpr quint32 flagDefaults = 0;
    static constexpr quint32 flagInteractionAllowed = 1;
    static constexpr quint32 flagExtendRights = 2;

    virtual ~Authority() = default;

    // A new reference that holds no rights yet, or the status that says why there is none.
    virtual std::expected<AuthorizationRef, qint32> create(quint32 flags) = 0;
    // Asks for one named right on the reference; may show the system's administrator prompt when the flags
    // allow interaction, and returns only once it is answered.
    virtual qint32 copyRights(AuthorizationRef ref, const QByteArray &right, quint32 flags) = 0;
    virtual void free(AuthorizationRef ref, quint32 flags) = 0;
};

} // namespace nimbrel
