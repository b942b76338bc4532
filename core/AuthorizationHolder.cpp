#include "core/AuthorizationHolder.h"

namespace nimbrel {

AuthorizationHolder::AuthorizationHolder(Authority &authority) : m_authority(authority)
{
    const std::expected<AuthorizationRef, qint32> created = m_authority.create(Authority::flagDefaults);
    if (created)
        m_ref = *created;
}

AuthorizationHolder::~AuthorizationHolder()
{
    if (m_ref)
        m_authority.free(*m_ref, Authority::flagDefaults);
}

AuthorizationOutcome AuthorizationHolder::authorize(const char *right)
{
    if (!m_ref)
        return AuthorizationOutcome::failed(Authority::statusInternal);

    const qint32 status = m_authority.copyRights(*m_ref, QByteArray(right),
                                                 Authority::flagInteractionAllowed | Authority::flagExtendRights);
    if (status == Authority::statusSuccess)
        return AuthorizationOutcome::authorized(*m_ref);
    if (status == Authority::statusCanceled)
        return AuthorizationOutcome::cancelled();
    if (status == Authority::statusInteractionNotAllowed)
        return AuthorizationOutcome::noAgent();
    if (status == Authority::statusNotGiven)
        return AuthorizationOutcome::notGiven();
    return AuthorizationOutcome::failed(status);
}

} // namespace nimbrel
