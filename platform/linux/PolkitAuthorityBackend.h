#pragma once

#include "core/Authority.h"
#include "platform/linux/GObjectPtr.h"

#include <map>

// polkit's headers name their own types PolkitAuthority and PolkitSubject; only pointers are needed here.
typedef struct _PolkitAuthority PolkitAuthority;
typedef struct _PolkitSubject PolkitSubject;

namespace nimbrel {

// polkit as the authorization service. A reference stands for this process as polkit's subject; asking for the
// network-configuration right checks NetworkManager's action for changing system profiles (the global-DNS right its
// action for the global DNS configuration), letting polkit's
// authentication agent prompt. polkit's answers map onto the Authorization Services statuses: authorized 0,
// dismissed -60006, not authorized -60005, a password needed but no agent to ask for it -60007, polkit
// unreachable or failing -60008.
class PolkitAuthorityBackend : public Authority
{
public:
    static constexpr char networkAction[] = "org.freedesktop.NetworkManager.settings.modify.system";
    static constexpr char globalDnsAction[] = "org.freedesktop.NetworkManager.settings.modify.global-dns";

    PolkitAuthorityBackend();
    ~PolkitAuthorityBackend() override;
    PolkitAuthorityBackend(const PolkitAuthorityBackend &) = delete;
    PolkitAuthorityBackend &operator=(const PolkitAuthorityBackend &) = delete;

    std::expected<AuthorizationRef, qint32> create(quint32 flags) override;
    // Blocks until polkit answers, which includes the time its prompt is up.
    qint32 copyRights(AuthorizationRef ref, const QByteArray &right, quint32 flags) override;
    void free(AuthorizationRef ref, quint32 flags) override;

private:
    GObjectPtr<PolkitAuthority> m_authority; // connected on the first request that reaches polkit
    std::map<quintptr, GObjectPtr<PolkitSubject>> m_subjects;
    quintptr m_nextRef = 1;
};

} // namespace nimbrel
