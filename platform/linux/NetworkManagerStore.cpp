#include "platform/linux/NetworkManagerStore.h"

#include "platform/linux/NetworkManagerCall.h"
#include "platform/linux/NetworkManagerPreferences.h"

namespace nimbrel {

NetworkManagerStore::NetworkManagerStore() = default;

NetworkManagerStore::~NetworkManagerStore() = default;

std::unique_ptr<NetworkPreferences> NetworkManagerStore::openPreferences(const QString &name)
{
    Q_UNUSED(name);
    return open(false);
}

std::unique_ptr<NetworkPreferences> NetworkManagerStore::openPreferences(const QString &name,
                                                                         AuthorizationRef authorization)
{
    // NetworkManager checks the caller's rights itself; the polkit grant behind the reference covers that check.
    Q_UNUSED(name);
    Q_UNUSED(authorization);
    return open(true);
}

std::unique_ptr<NetworkPreferences> NetworkManagerStore::open(bool writable)
{
    // The client connects on the first read and then lives as long as the store. Without a system bus there is
    // no client yet; the next call tries again, so that the process recovers once the bus is there.
    if (!m_client) {
        GErrorPtr error;
        m_client = NetworkManagerCall::newClient(error);
        if (!m_client) {
            m_lastError = NetworkManagerCall::failureText(error);
            return nullptr;
        }
    }
    if (!nm_client_get_nm_running(m_client.get())) {
        m_lastError = QStringLiteral("NetworkManager is not running.");
        return nullptr;
    }
    return std::make_unique<NetworkManagerPreferences>(*this, m_client.get(), writable);
}

} // namespace nimbrel
