#include "tests/support/ScriptedAuthority.h"

namespace nimbrel::test {

std::expected<AuthorizationRef, qint32> ScriptedAuthority::create(quint32 flags)
{
    m_createFlags.append(flags);
    if (createStatus != statusSuccess)
        return std::unexpected(createStatus);
    const AuthorizationRef ref{quintptr(0x5e1f0000 + m_created.size())};
    m_created.append(ref);
    return ref;
}

qint32 ScriptedAuthority::copyRights(AuthorizationRef ref, const QByteArray &right, quint32 flags)
{
    m_requests.append(Request{ref, right, flags});
    if (duringRequest)
        duringRequest();
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

void ScriptedAuthority::free(AuthorizationRef ref, quint32 flags)
{
    Q_UNUSED(flags);
    m_freed.append(ref);
}

} // namespace nimbrel::test
