#include "platform/linux/NetworkManagerStore.h"

#include "platform/linux/NetworkManagerCall.h"
#include "platform/linux/NetworkManagerPreferences.h"
#include "platform/linux/NetworkManagerSnapshotPreferences.h"
#include "platform/linux/ProfileReadAhead.h"

#include <QCoreApplication>

namespace nimbrel {

NetworkManagerStore::NetworkManagerStore(Reads reads) : m_reads(reads) {}

NetworkManagerStore::~NetworkManagerStore()
{
    stopFollowing();
}

void NetworkManagerStore::follow()
{
    // Every signal of NetworkManager's (properties of devices, profiles and activations, objects that come and go)
    // and every change the client reports once it has taken one in.
    m_subscription = g_dbus_connection_signal_subscribe(nm_client_get_dbus_connection(m_client.get()), NM_DBUS_SERVICE,
                                                        nullptr, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                        &NetworkManagerStore::signalled, this, nullptr);
    g_signal_connect(m_client.get(), "notify", G_CALLBACK(&NetworkManagerStore::notified), this);
    g_signal_connect(m_client.get(), NM_CLIENT_CONNECTION_ADDED, G_CALLBACK(&NetworkManagerStore::connectionAdded),
                     this);
    g_signal_connect(m_client.get(), NM_CLIENT_CONNECTION_REMOVED, G_CALLBACK(&NetworkManagerStore::connectionRemoved),
                     this);
    const GPtrArray *connections = nm_client_get_connections(m_client.get());
    for (guint i = 0; connections && i < connections->len; ++i)
        watch(NM_REMOTE_CONNECTION(connections->pdata[i]));
}

void NetworkManagerStore::watch(NMRemoteConnection *connection)
{
    // A profile's settings arrive after its signal: the client says so with the profile's "changed".
    g_signal_connect(connection, NM_CONNECTION_CHANGED, G_CALLBACK(&NetworkManagerStore::profileChanged), this);
}

void NetworkManagerStore::stopFollowing()
{
    if (!m_client)
        return;
    if (m_subscription != 0)
        g_dbus_connection_signal_unsubscribe(nm_client_get_dbus_connection(m_client.get()), m_subscription);
    m_subscription = 0;
    const GPtrArray *connections = nm_client_get_connections(m_client.get());
    for (guint i = 0; connections && i < connections->len; ++i)
        g_signal_handlers_disconnect_by_data(connections->pdata[i], this);
    g_signal_handlers_disconnect_by_data(m_client.get(), this);
}

void NetworkManagerStore::changed()
{
    ++m_changes;
    m_lastChange.start();
}

void NetworkManagerStore::signalled(GDBusConnection *, const char *, const char *, const char *, const char *,
                                    GVariant *, gpointer self)
{
    static_cast<NetworkManagerStore *>(self)->changed();
}

void NetworkManagerStore::notified(GObject *, GParamSpec *, gpointer self)
{
    static_cast<NetworkManagerStore *>(self)->changed();
}

void NetworkManagerStore::profileChanged(NMConnection *, gpointer self)
{
    static_cast<NetworkManagerStore *>(self)->changed();
}

void NetworkManagerStore::connectionAdded(NMClient *, NMRemoteConnection *connection, gpointer self)
{
    static_cast<NetworkManagerStore *>(self)->watch(connection);
    static_cast<NetworkManagerStore *>(self)->changed();
}

void NetworkManagerStore::connectionRemoved(NMClient *, NMRemoteConnection *connection, gpointer self)
{
    g_signal_handlers_disconnect_by_data(connection, self);
    static_cast<NetworkManagerStore *>(self)->changed();
}

quint64 NetworkManagerStore::changeCount()
{
    if (m_reads == Reads::client && m_client && !(m_lastChange.isValid() && !m_lastChange.hasExpired(settleMs)))
        return m_changes;
    return ++m_changes;
}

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

bool NetworkManagerStore::connect()
{
    // The client connects on the first read and then lives as long as the store. Without a system bus, or with
    // a NetworkManager that does not answer, there is no client yet; the next call tries again, so that the
    // process recovers once NetworkManager is back.
    if (m_client)
        return true;
    // After a timeout, the next try waits a while: every call would otherwise hold the tray that long again.
    if (m_connectFailure == Availability::notAnswering && m_lastConnectTry.isValid() &&
        !m_lastConnectTry.hasExpired(retryAfterTimeoutMs))
        return false;
    m_lastConnectTry.start();
    GErrorPtr error;
    m_client = NetworkManagerCall::newClient(error);
    if (m_client) {
        follow();
        return true;
    }
    m_lastError = NetworkManagerCall::failureText(error);
    m_connectFailure = NetworkManagerCall::isTimeout(error) ? Availability::notAnswering : Availability::notRunning;
    return false;
}

namespace {

QString notRunningText()
{
    return QCoreApplication::translate("nimbrel::NetworkManagerStore", "NetworkManager is not running.");
}

} // namespace

bool NetworkManagerStore::takeSnapshot()
{
    if (m_snapshot)
        return true;
    auto taken = NetworkManagerSnapshot::take();
    if (taken) {
        m_snapshot = std::move(*taken);
        return true;
    }
    using Kind = NetworkManagerSnapshot::Failure::Kind;
    m_connectFailure = taken.error().kind == Kind::notAnswering ? Availability::notAnswering : Availability::notRunning;
    m_lastError = taken.error().kind == Kind::notRunning ? notRunningText() : taken.error().text;
    return false;
}

NetworkStore::Availability NetworkManagerStore::availability()
{
    // The snapshot that tells is the one the next read uses.
    if (m_reads == Reads::snapshot && !m_client)
        return takeSnapshot() ? Availability::available : m_connectFailure;
    if (!connect())
        return m_connectFailure;
    return nm_client_get_nm_running(m_client.get()) ? Availability::available : Availability::notRunning;
}

bool NetworkManagerStore::supportsEncryption()
{
    static constexpr QLatin1StringView resolved("systemd-resolved");
    if (m_reads == Reads::client && connect())
        return QLatin1StringView(nm_client_get_dns_mode(m_client.get())) == resolved;
    // Without a client the answer is read once: it is NetworkManager's configuration, which no write of ours
    // changes, and the process that reads without a client is short.
    if (m_snapshotDnsMode)
        return *m_snapshotDnsMode == resolved;
    GErrorPtr error;
    const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out()));
    if (!bus)
        return false;
    const GVariantPtr mode = NetworkManagerCall::property(bus.get(), NetworkManagerCall::dnsManagerPath,
                                                          NetworkManagerCall::dnsManagerInterface, "Mode", error);
    if (!mode || !g_variant_is_of_type(mode.get(), G_VARIANT_TYPE_STRING))
        return false;
    m_snapshotDnsMode = QString::fromUtf8(g_variant_get_string(mode.get(), nullptr));
    return *m_snapshotDnsMode == resolved;
}

std::unique_ptr<NetworkPreferences> NetworkManagerStore::open(bool writable)
{
    if (m_reads == Reads::snapshot) {
        if (!writable) {
            if (!takeSnapshot())
                return nullptr;
            return std::make_unique<NetworkManagerSnapshotPreferences>(*this, m_snapshot);
        }
        // The writable view may change what the snapshot shows.
        m_snapshot.reset();
    }
    if (!connect())
        return nullptr;
    if (!nm_client_get_nm_running(m_client.get())) {
        m_lastError = notRunningText();
        return nullptr;
    }
    return std::make_unique<NetworkManagerPreferences>(*this, m_client.get(), writable);
}

std::unique_ptr<NetworkStore::ReadAhead> NetworkManagerStore::readAhead(const QString &serviceID)
{
    // The write connects the client when the snapshot is read instead; it finds the profile then.
    if ((m_reads == Reads::snapshot && !m_client) || !connect() || !nm_client_get_nm_running(m_client.get()))
        return nullptr;
    NMRemoteConnection *profile = nm_client_get_connection_by_uuid(m_client.get(), serviceID.toUtf8().constData());
    const char *path = profile ? nm_connection_get_path(NM_CONNECTION(profile)) : nullptr;
    if (!path)
        return nullptr;
    // With its activation's state, asked of NetworkManager alike.
    const char *activationPath = nullptr;
    const GPtrArray *activations = nm_client_get_active_connections(m_client.get());
    for (guint i = 0; i < activations->len && !activationPath; ++i) {
        auto *active = static_cast<NMActiveConnection *>(g_ptr_array_index(activations, i));
        if (nm_active_connection_get_connection(active) == profile)
            activationPath = nm_object_get_path(NM_OBJECT(active));
    }
    auto readAhead =
        std::make_unique<ProfileReadAhead>(*this, nm_client_get_dbus_connection(m_client.get()),
                                           nm_client_get_dbus_name_owner(m_client.get()), path, activationPath);
    m_readAhead = readAhead.get();
    return readAhead;
}

GObjectPtr<NMConnection> NetworkManagerStore::takeReadAhead(const char *path, GErrorPtr &error)
{
    if (!m_readAhead || !path || m_readAhead->path() != path)
        return nullptr;
    return m_readAhead->take(error);
}

std::optional<ProfileReadAhead::ActivationState> NetworkManagerStore::takeReadAheadState(const char *path,
                                                                                         const char *activationPath)
{
    if (!m_readAhead || !path || m_readAhead->path() != path)
        return std::nullopt;
    return m_readAhead->takeState(activationPath);
}

void NetworkManagerStore::forgetReadAhead(const ProfileReadAhead *readAhead)
{
    if (m_readAhead == readAhead)
        m_readAhead = nullptr;
}

GObjectPtr<NMConnection> NetworkManagerStore::readProfile(GDBusConnection *bus, const char *path, GErrorPtr &error)
{
    const GVariantPtr reply = NetworkManagerCall::readSettings(bus, path, error);
    if (!reply)
        return nullptr;
    return decodeProfile(reply.get(), path, error);
}

GObjectPtr<NMConnection> NetworkManagerStore::decodeProfile(GVariant *reply, const char *path, GErrorPtr &error)
{
    return m_decoded.decode(reply, path, error);
}

} // namespace nimbrel
