#include "platform/linux/NetworkManagerPreferences.h"

#include "core/NetworkKeys.h"
#include "platform/linux/ConcurrentCalls.h"
#include "platform/linux/NetworkManagerCall.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/ProfileDNS.h"

#include <QCoreApplication>
#include <sys/socket.h>

namespace nimbrel {

namespace {

constexpr char busName[] = NM_DBUS_SERVICE;

QString readOnlyText()
{
    return QCoreApplication::translate("nimbrel::NetworkManagerPreferences",
                                       "The configuration was opened for reading only.");
}

} // namespace

NetworkManagerPreferences::NetworkManagerPreferences(NetworkManagerStore &store, NMClient *client, bool writable)
    : m_store(store), m_client(addRef(client)), m_writable(writable)
{
    // The client changes its objects only while its main context runs, which no read does: a read-only view
    // borrows them. A writable view keeps its own references, for the time its calls to NetworkManager take.
    const GPtrArray *profiles = nm_client_get_connections(client);
    m_profiles.reserve(profiles->len);
    for (guint i = 0; i < profiles->len; ++i)
        m_profiles.push_back(static_cast<NMRemoteConnection *>(g_ptr_array_index(profiles, i)));
    const GPtrArray *activations = nm_client_get_active_connections(client);
    m_activations.reserve(activations->len);
    for (guint i = 0; i < activations->len; ++i)
        m_activations.push_back(static_cast<NMActiveConnection *>(g_ptr_array_index(activations, i)));
    if (writable) {
        for (NMRemoteConnection *profile : m_profiles)
            m_held.push_back(addRef(G_OBJECT(profile)));
        for (NMActiveConnection *active : m_activations)
            m_held.push_back(addRef(G_OBJECT(active)));
    }
}

std::optional<qsizetype> NetworkManagerPreferences::serviceCount() const
{
    return qsizetype(m_profiles.size());
}

NMConnection *NetworkManagerPreferences::profile(qsizetype service) const
{
    if (const auto fresh = m_fresh.find(service); fresh != m_fresh.end())
        return fresh->second.get();
    return NM_CONNECTION(m_profiles.at(size_t(service)));
}

NMActiveConnection *NetworkManagerPreferences::activation(qsizetype service) const
{
    NMRemoteConnection *remote = m_profiles.at(size_t(service));
    for (NMActiveConnection *active : m_activations) {
        if (nm_active_connection_get_connection(active) == remote)
            return active;
    }
    return nullptr;
}

std::optional<QString> NetworkManagerPreferences::serviceID(qsizetype service) const
{
    return ProfileDNS::text(nm_connection_get_uuid(profile(service)));
}

std::optional<QString> NetworkManagerPreferences::name(qsizetype service) const
{
    return ProfileDNS::text(nm_connection_get_id(profile(service)));
}

std::optional<QString> NetworkManagerPreferences::interfaceType(qsizetype service) const
{
    const char *type = nm_connection_get_connection_type(profile(service));
    if (!type)
        return std::nullopt;
    return ProfileDNS::interfaceType(type);
}

std::optional<QString> NetworkManagerPreferences::device(qsizetype service) const
{
    if (NMActiveConnection *active = activation(service)) {
        const GPtrArray *devices = nm_active_connection_get_devices(active);
        if (devices && devices->len > 0) {
            if (const char *iface = nm_device_get_iface(static_cast<NMDevice *>(g_ptr_array_index(devices, 0))))
                return QString::fromUtf8(iface);
        }
    }
    if (const char *iface = nm_connection_get_interface_name(profile(service)))
        return QString::fromUtf8(iface);
    return std::nullopt;
}

bool NetworkManagerPreferences::isEnabled(qsizetype service) const
{
    NMActiveConnection *active = activation(service);
    if (!active)
        return false;
    const NMActiveConnectionState state = nm_active_connection_get_state(active);
    return state == NM_ACTIVE_CONNECTION_STATE_ACTIVATING || state == NM_ACTIVE_CONNECTION_STATE_ACTIVATED;
}

NetworkPreferences::Refresh NetworkManagerPreferences::refresh(qsizetype service)
{
    // With the object path, which commit() needs.
    const char *path = nm_connection_get_path(NM_CONNECTION(m_profiles.at(size_t(service))));
    // A read made ahead of the write that failed is not made again: a NetworkManager that did not answer would
    // hold the caller twice as long.
    GErrorPtr error;
    GObjectPtr<NMConnection> fresh = m_store.takeReadAhead(path, error);
    if (!fresh && !error)
        fresh = m_store.readProfile(nm_client_get_dbus_connection(m_client.get()), path, error);
    if (!fresh) {
        // A profile deleted a moment ago is still among the client's objects until its signal is handled; its
        // object on the bus is gone already.
        if (NetworkManagerCall::isGone(error))
            return Refresh::gone;
        fail(NetworkManagerCall::failureText(error));
        return Refresh::failed;
    }
    m_fresh.insert_or_assign(service, std::move(fresh));
    return Refresh::current;
}

bool NetworkManagerPreferences::hasProtocol(qsizetype service, const QString &protocolType) const
{
    if (protocolType == NetworkKeys::dnsProtocolType && ProfileDNS::hasDNS(profile(service)))
        return true;
    m_store.setLastError(
        QCoreApplication::translate("nimbrel::NetworkManagerPreferences", "This connection has no IP settings."));
    return false;
}

std::optional<QVariantMap> NetworkManagerPreferences::protocolConfiguration(qsizetype service,
                                                                            const QString &protocolType) const
{
    if (!hasProtocol(service, protocolType))
        return std::nullopt;
    return ProfileDNS::configuration(profile(service));
}

bool NetworkManagerPreferences::setProtocolConfiguration(qsizetype service, const QString &protocolType,
                                                         const QVariantMap &configuration)
{
    if (!m_writable)
        return fail(readOnlyText());
    if (!hasProtocol(service, protocolType))
        return false;
    // The profile holds the servers, their encryption and how exclusive they are; the other keys have no place on
    // it.
    const QStringList servers = configuration.value(NetworkKeys::serverAddresses).toStringList();
    const DnsEncryption encryption =
        encryptionFromWord(configuration.value(NetworkKeys::encryption).toString()).value_or(DnsEncryption::none);
    std::optional<int> exclusive;
    if (configuration.value(NetworkKeys::exclusive).toBool()) {
        exclusive = ProfileDNS::exclusivePriority(othersPriorities(service));
        if (!exclusive) {
            return fail(QCoreApplication::translate(
                "nimbrel::NetworkManagerPreferences",
                "Another connection has the lowest DNS priority there is, so this one cannot be put before it."));
        }
    }
    std::expected<DecodedProfiles::Change, QString> changed =
        m_store.withServers(profile(service), servers, exclusive, encryption);
    if (!changed)
        return fail(changed.error());
    m_notice.leftOut = changed->leftOut;
    for (Change &change : m_changes) {
        if (change.service == service) {
            change.settings = std::move(changed->settings);
            return true;
        }
    }
    m_changes.push_back(Change{service, std::move(changed->settings)});
    return true;
}

QList<int> NetworkManagerPreferences::othersPriorities(qsizetype service) const
{
    QList<int> priorities;
    GDBusConnection *bus = nm_client_get_dbus_connection(m_client.get());
    NMRemoteConnection *own = m_profiles.at(size_t(service));
    for (NMActiveConnection *active : m_activations) {
        NMRemoteConnection *other = nm_active_connection_get_connection(active);
        if (!other || other == own)
            continue;
        // As for the switched profile, NetworkManager's answer rather than the client's copy, which may lag behind
        // a change of a moment ago; the copy stands in when NetworkManager does not answer.
        GErrorPtr error;
        const GObjectPtr<NMConnection> fresh =
            m_store.readProfile(bus, nm_connection_get_path(NM_CONNECTION(other)), error);
        if (!fresh && NetworkManagerCall::isGone(error))
            continue;
        for (const int family : {AF_INET, AF_INET6}) {
            if (const std::optional<int> priority =
                    ProfileDNS::effectivePriority(fresh ? fresh.get() : NM_CONNECTION(other), family))
                priorities.append(*priority);
        }
    }
    return priorities;
}

bool NetworkManagerPreferences::commit()
{
    if (!m_writable)
        return fail(readOnlyText());
    GDBusConnection *bus = nm_client_get_dbus_connection(m_client.get());
    for (const Change &change : m_changes) {
        const char *path = nm_connection_get_path(profile(change.service));
        ConcurrentCalls calls(bus);
        const qint64 start = g_get_monotonic_time();
        const size_t update = calls.call(path, NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "Update2",
                                         g_variant_new("(@a{sa{sv}}u@a{sv})", change.settings.get(),
                                                       guint32(NM_SETTINGS_UPDATE2_FLAG_TO_DISK),
                                                       g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                         G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION);
        // The state of the profile's activation, which apply() goes by: as asked with the read ahead, or else asked
        // while NetworkManager saves. The save leaves the activation as it is.
        NMActiveConnection *active = activation(change.service);
        const char *activationPath = active ? nm_object_get_path(NM_OBJECT(active)) : nullptr;
        const std::optional<ProfileReadAhead::ActivationState> early =
            activationPath ? m_store.takeReadAheadState(path, activationPath) : std::nullopt;
        const std::optional<size_t> state =
            activationPath && !early ? std::optional(askState(calls, activationPath)) : std::nullopt;
        calls.wait();
        GErrorPtr error;
        if (!calls.answer(update, error))
            return fail(NetworkManagerCall::failureText(error));
        // An answer from before an administrator prompt, or a save that took as long, is too old to go by.
        const qint64 now = g_get_monotonic_time();
        if (early && now - early->askedUs < stateAgeLimitUs)
            m_states.insert_or_assign(change.service, early->state);
        else if (state && now - start < stateAgeLimitUs)
            m_states.insert_or_assign(change.service, stateOf(calls, *state));
        m_committed.append(change.service);
    }
    m_changes.clear();
    return true;
}

bool NetworkManagerPreferences::apply()
{
    if (!m_writable)
        return fail(readOnlyText());
    for (const qsizetype service : m_committed) {
        // An inactive profile takes the change when it next connects.
        NMActiveConnection *active = activation(service);
        if (!active)
            continue;
        // A VPN's devices belong to the connection it runs over, another profile: reapplying them would change
        // that one. NetworkManager has no reapply for the VPN itself.
        if (nm_active_connection_get_vpn(active)) {
            m_notice.timing = DNSApplyNotice::Timing::nextConnect;
            continue;
        }
        switch (settledState(service, active)) {
        case NM_ACTIVE_CONNECTION_STATE_ACTIVATED:
            if (!reapply(active))
                return false;
            break;
        case NM_ACTIVE_CONNECTION_STATE_ACTIVATING:
            // Connecting with the settings it started with, longer than the wait.
            m_notice.timing = DNSApplyNotice::Timing::nextConnect;
            break;
        default:
            break;
        }
    }
    m_committed.clear();
    m_states.clear();
    return true;
}

std::optional<NMActiveConnectionState> NetworkManagerPreferences::stateOf(const ConcurrentCalls &calls, size_t call)
{
    GErrorPtr error;
    const GVariantPtr reply = calls.answer(call, error);
    if (!reply)
        return NetworkManagerCall::isGone(error) ? std::optional(NM_ACTIVE_CONNECTION_STATE_DEACTIVATED) : std::nullopt;
    const GVariantPtr value = NetworkManagerCall::propertyValue(reply.get());
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32))
        return std::nullopt;
    return NMActiveConnectionState(g_variant_get_uint32(value.get()));
}

NMActiveConnectionState NetworkManagerPreferences::settledState(qsizetype service, NMActiveConnection *active)
{
    // The client's state may lag behind; NetworkManager's own answer is polled for a short while. The first answer
    // may have come with the save.
    constexpr int waitMs = 3000;
    constexpr int pollMs = 100;
    GDBusConnection *bus = nm_client_get_dbus_connection(m_client.get());
    NMActiveConnectionState state = nm_active_connection_get_state(active);
    const auto saved = m_states.find(service);
    for (int waited = 0;; waited += pollMs) {
        std::optional<NMActiveConnectionState> answered;
        if (waited == 0 && saved != m_states.end()) {
            answered = saved->second;
        } else {
            ConcurrentCalls calls(bus);
            const size_t asked = askState(calls, nm_object_get_path(NM_OBJECT(active)));
            calls.wait();
            answered = stateOf(calls, asked);
        }
        if (!answered)
            return state;
        state = *answered;
        if (state != NM_ACTIVE_CONNECTION_STATE_ACTIVATING || waited >= waitMs)
            return state;
        g_usleep(pollMs * 1000);
    }
}

size_t NetworkManagerPreferences::askState(ConcurrentCalls &calls, const char *activationPath)
{
    return calls.call(activationPath, "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", NM_DBUS_INTERFACE_ACTIVE_CONNECTION, "State"), G_VARIANT_TYPE("(v)"));
}

bool NetworkManagerPreferences::reapply(NMActiveConnection *active)
{
    GDBusConnection *bus = nm_client_get_dbus_connection(m_client.get());
    const GPtrArray *devices = nm_active_connection_get_devices(active);
    for (guint i = 0; devices && i < devices->len; ++i) {
        NMDevice *device = static_cast<NMDevice *>(g_ptr_array_index(devices, i));
        // Only a device that runs this very profile takes it.
        if (nm_device_get_active_connection(device) != active)
            continue;
        // Empty settings: the device takes the profile's saved settings.
        GErrorPtr error;
        GVariantPtr reply(g_dbus_connection_call_sync(
            bus, busName, nm_object_get_path(NM_OBJECT(device)), NM_DBUS_INTERFACE_DEVICE, "Reapply",
            g_variant_new("(@a{sa{sv}}tu)", NetworkManagerCall::emptySettings(), guint64(0), guint32(0)), nullptr,
            G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION, NetworkManagerCall::timeoutMs, nullptr, error.out()));
        if (!reply)
            return fail(NetworkManagerCall::failureText(error));
    }
    return true;
}

bool NetworkManagerPreferences::fail(QString text)
{
    m_store.setLastError(std::move(text));
    return false;
}

} // namespace nimbrel
