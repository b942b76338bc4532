#include "platform/linux/PolkitAuthorityBackend.h"

#include "core/AuthorizationHolder.h"

#include <polkit/polkit.h>
#include <unistd.h>

namespace nimbrel {

PolkitAuthorityBackend::PolkitAuthorityBackend() = default;

PolkitAuthorityBackend::~PolkitAuthorityBackend() = default;

std::expected<AuthorizationRef, qint32> PolkitAuthorityBackend::create(quint32 flags)
{
    Q_UNUSED(flags);
    GObjectPtr<PolkitSubject> subject(polkit_unix_process_new_for_owner(getpid(), 0, getuid()));
    if (!subject)
        return std::unexpected(statusInternal);
    const AuthorizationRef ref{m_nextRef++};
    m_subjects.emplace(ref.value, std::move(subject));
    return ref;
}

qint32 PolkitAuthorityBackend::copyRights(AuthorizationRef ref, const QByteArray &right, quint32 flags)
{
    const auto subject = m_subjects.find(ref.value);
    const char *action = right == AuthorizationHolder::networkConfigurationRight ? networkAction
                         : right == AuthorizationHolder::globalDnsRight          ? globalDnsAction
                                                                                 : nullptr;
    if (subject == m_subjects.end() || !action)
        return statusInternal;

    if (!m_authority) {
        GErrorPtr error;
        m_authority.reset(polkit_authority_get_sync(nullptr, error.out()));
        if (!m_authority)
            return statusInternal;
    }

    const PolkitCheckAuthorizationFlags checkFlags = (flags & flagInteractionAllowed)
                                                         ? POLKIT_CHECK_AUTHORIZATION_FLAGS_ALLOW_USER_INTERACTION
                                                         : POLKIT_CHECK_AUTHORIZATION_FLAGS_NONE;
    const auto check = [&](PolkitCheckAuthorizationFlags checkFlags) {
        GErrorPtr error;
        return GObjectPtr<PolkitAuthorizationResult>(polkit_authority_check_authorization_sync(
            m_authority.get(), subject->second.get(), action, nullptr, checkFlags, nullptr, error.out()));
    };
    const GObjectPtr<PolkitAuthorizationResult> result = check(checkFlags);
    if (!result)
        return statusInternal;
    if (polkit_authorization_result_get_is_authorized(result.get()))
        return statusSuccess;
    if (polkit_authorization_result_get_dismissed(result.get()))
        return statusCanceled;
    // A challenge is polkit's answer when the subject could authenticate, but no agent took the request.
    if (polkit_authorization_result_get_is_challenge(result.get()))
        return statusInteractionNotAllowed;
    if (checkFlags == POLKIT_CHECK_AUTHORIZATION_FLAGS_NONE)
        return statusDenied;
    // Refused after an agent was asked: when the right could still be had by authenticating, the agent asked and
    // the password was not given (or its prompt was closed without telling polkit); otherwise the right is not
    // this user's at all. Asked only on this path, so that a granted switch costs no extra call.
    const GObjectPtr<PolkitAuthorizationResult> again = check(POLKIT_CHECK_AUTHORIZATION_FLAGS_NONE);
    if (again && polkit_authorization_result_get_is_challenge(again.get()))
        return statusNotGiven;
    return statusDenied;
}

void PolkitAuthorityBackend::free(AuthorizationRef ref, quint32 flags)
{
    Q_UNUSED(flags);
    m_subjects.erase(ref.value);
}

} // namespace nimbrel
