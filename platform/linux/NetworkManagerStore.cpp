#include "platform/linux/NetworkManagerStore.h"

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
        m_client.reset(nm_client_new(nullptr, error.out()));
        if (!m_client) {
            m_lastError = error.message();
            return nullptr;
        }
    }
    if (!nm_client_get_nm_running(m_client.get())) {
        m_lastError = QStringLiteral("NetworkManager is not running.");
        return nullptr;
    }
    auto preferences = std::make_unique<NetworkManagerPreferences>(*this, m_client.get(), writable);
    if (writable) {
        // A profile deleted a moment ago may still be among the client's objects until its signal is handled.
        // A write asks NetworkManager which profiles exist now, so that it never writes to a vanished one.
        std::expected<QSet<QByteArray>, QString> paths = profilePaths();
        if (!paths) {
            m_lastError = paths.error();
            return nullptr;
        }
        preferences->keepOnly(*paths);
    }
    return preferences;
}

std::expected<QSet<QByteArray>, QString> NetworkManagerStore::profilePaths() const
{
    GErrorPtr error;
    GVariantPtr reply(g_dbus_connection_call_sync(nm_client_get_dbus_connection(m_client.get()), NM_DBUS_SERVICE,
                                                  NM_DBUS_PATH_SETTINGS, NM_DBUS_INTERFACE_SETTINGS, "ListConnections",
                                                  nullptr, G_VARIANT_TYPE("(ao)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                                  error.out()));
    if (!reply)
        return std::unexpected(error.message());
    QSet<QByteArray> paths;
    const GVariantPtr list(g_variant_get_child_value(reply.get(), 0));
    GVariantIter iter;
    g_variant_iter_init(&iter, list.get());
    const char *path = nullptr;
    while (g_variant_iter_next(&iter, "&o", &path))
        paths.insert(QByteArray(path));
    return paths;
}

} // namespace nimbrel
