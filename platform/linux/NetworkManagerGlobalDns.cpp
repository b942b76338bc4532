/*
 * Reads and writes NetworkManager's global DNS servers over the system bus and keeps the last
 * answer for its callers. While m_current is false, a query goes through read(), which opens the
 * bus, subscribes if it should, and fetches the configuration and then the mode. After that,
 * signal callbacks update the kept values or clear m_current, and emit changed(). A write goes out
 * as one blocking call and, when accepted, is followed by a fresh read; a refusal because of
 * configuration files is remembered and shows in later states.
 */
#include "platform/linux/NetworkManagerGlobalDns.h"

#include "platform/linux/NetworkManagerCall.h"

#include <NetworkManager.h>

namespace nimbrel {

namespace {

constexpr char propertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char globalDnsProperty[] = "GlobalDnsConfiguration";
// How NetworkManager refuses a change of a configuration that its configuration files set.
constexpr char setByFileMessage[] = "already set via configuration file";

// Gives an empty list for null or another type, so parse() can pass on whatever its lookups found.
// The limit must not be negative, as the cast to gsize would make it huge.
QStringList strings(GVariant *value, qsizetype limit)
{
    QStringList list;
    if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY))
        return list;
    const gsize count = std::min<gsize>(g_variant_n_children(value), gsize(limit));
    for (gsize i = 0; i < count; ++i) {
        // The child comes with a reference of its own, which the pointer drops each round; the
        // text is copied into the QString before that.
        const GVariantPtr entry(g_variant_get_child_value(value, i));
        list.append(QString::fromUtf8(g_variant_get_string(entry.get(), nullptr)));
    }
    return list;
}

// The value of one entry of an a{sv} dictionary, or none.
GVariantPtr lookup(GVariant *dictionary, const char *key)
{
    // Null is accepted so that lookups can be chained: one missing level makes the levels below it
    // come out as none.
    if (!dictionary || !g_variant_is_of_type(dictionary, G_VARIANT_TYPE_VARDICT))
        return nullptr;
    // The value comes back already taken out of its variant wrapper, with a reference the caller
    // owns.
    return GVariantPtr(g_variant_lookup_value(dictionary, key, nullptr));
}

// The value of a property of NetworkManager's, within its call timeout.
} // namespace

NetworkManagerGlobalDns::NetworkManagerGlobalDns(Reads reads, QObject *parent) : QObject(parent), m_reads(reads) {}

NetworkManagerGlobalDns::~NetworkManagerGlobalDns()
{
    // The callbacks hold a bare pointer to this object, so they must be gone before it is.
    for (const guint subscription : m_subscriptions)
        g_dbus_connection_signal_unsubscribe(m_bus.get(), subscription);
}

GlobalDnsState NetworkManagerGlobalDns::parse(GVariant *configuration)
{
    GlobalDnsState state;
    if (!configuration || !g_variant_is_of_type(configuration, G_VARIANT_TYPE_VARDICT))
        return state;
    // Any key counts: a configuration with only "searches" is set, yet has no servers.
    state.set = g_variant_n_children(configuration) > 0;
    const GVariantPtr domains = lookup(configuration, "domains");
    const GVariantPtr every = lookup(domains.get(), "*");
    const GVariantPtr servers = lookup(every.get(), "servers");
    state.servers = strings(servers.get(), maxServers);
    return state;
}

GVariant *NetworkManagerGlobalDns::configuration(const QStringList &servers)
{
    // Built from the inside out, since each finished level is handed to the one around it. One
    // server A gives "domains" holding "*" holding "servers" with A.
    GVariantBuilder outer;
    g_variant_builder_init(&outer, G_VARIANT_TYPE_VARDICT);
    if (!servers.isEmpty()) {
        GVariantBuilder list;
        g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
        for (const QString &server : servers)
            g_variant_builder_add(&list, "s", server.toUtf8().constData());
        GVariantBuilder domain;
        g_variant_builder_init(&domain, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&domain, "{sv}", "servers", g_variant_builder_end(&list));
        GVariantBuilder domains;
        g_variant_builder_init(&domains, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&domains, "{sv}", "*", g_variant_builder_end(&domain));
        g_variant_builder_add(&outer, "{sv}", "domains", g_variant_builder_end(&domains));
    }
    return g_variant_builder_end(&outer);
}

GlobalDns::State NetworkManagerGlobalDns::state()
{
    if (!m_current)
        read();
    // The mark goes on a copy, leaving the kept state as read. An error or an unset configuration
    // is returned without it.
    if (m_state && m_refusedAsConfigured && m_state->set) {
        GlobalDnsState known = *m_state;
        known.fromConfiguration = true;
        return known;
    }
    return m_state;
}

bool NetworkManagerGlobalDns::reachesResolver()
{
    if (!m_current)
        read();
    return m_mode == QLatin1StringView("default");
}

void NetworkManagerGlobalDns::read()
{
    GErrorPtr error;
    if (!m_bus) {
        m_bus.reset(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out()));
        if (!m_bus) {
            // m_current stays false on failure, so the next query tries again instead of keeping
            // the error.
            m_state = std::unexpected(NetworkManagerCall::failureText(error));
            return;
        }
    }
    // Signals that arrive from here on are taken; what they change is read below at the latest.
    if (m_reads == Reads::follow && m_subscriptions.empty())
        follow();
    const GVariantPtr configuration =
        NetworkManagerCall::property(m_bus.get(), NM_DBUS_PATH, NM_DBUS_INTERFACE, globalDnsProperty, error);
    if (!configuration) {
        m_state = std::unexpected(NetworkManagerCall::failureText(error));
        return;
    }
    m_state = parse(configuration.get());
    const GVariantPtr mode = NetworkManagerCall::property(m_bus.get(), NetworkManagerCall::dnsManagerPath,
                                                          NetworkManagerCall::dnsManagerInterface, "Mode", error);
    // A mode that cannot be read does not fail the read: it becomes empty, for which
    // reachesResolver() answers false, and the configuration just read still counts.
    m_mode = mode && g_variant_is_of_type(mode.get(), G_VARIANT_TYPE_STRING)
                 ? QString::fromUtf8(g_variant_get_string(mode.get(), nullptr))
                 : QString();
    // A follower reads again when a signal says it must.
    m_current = true;
}

void NetworkManagerGlobalDns::follow()
{
    // Both objects announce changes through the same signal, so one callback serves them and tells
    // them apart by path.
    for (const char *path : {NM_DBUS_PATH, NetworkManagerCall::dnsManagerPath}) {
        m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
            m_bus.get(), NM_DBUS_SERVICE, propertiesInterface, "PropertiesChanged", path, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &NetworkManagerGlobalDns::propertiesChanged, this, nullptr));
    }
    // The bus itself sends this signal; the service name as first argument limits it to changes of
    // NetworkManager's owner.
    m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
        m_bus.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
        NM_DBUS_SERVICE, G_DBUS_SIGNAL_FLAGS_NONE, &NetworkManagerGlobalDns::ownerChanged, this, nullptr));
}

void NetworkManagerGlobalDns::propertiesChanged(GDBusConnection *, const char *, const char *path, const char *,
                                                const char *, GVariant *parameters, gpointer self)
{
    auto *globalDns = static_cast<NetworkManagerGlobalDns *>(self);
    // g_variant_get() needs a value that fits its format string, so the type is checked first.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
        return;
    const char *interface = nullptr;
    GVariant *changed = nullptr;
    // The interface name is borrowed from the parameters, while the dictionary comes with a
    // reference that has to be released.
    g_variant_get(parameters, "(&s@a{sv}@as)", &interface, &changed, nullptr);
    const GVariantPtr properties(changed);
    // The path alone does not settle it, as one object can report properties of several
    // interfaces.
    const bool manager = g_strcmp0(path, NM_DBUS_PATH) == 0 && g_strcmp0(interface, NM_DBUS_INTERFACE) == 0;
    const bool dnsManager = g_strcmp0(path, NetworkManagerCall::dnsManagerPath) == 0 &&
                            g_strcmp0(interface, NetworkManagerCall::dnsManagerInterface) == 0;
    // Changes to other properties stay silent, so listeners are not woken for them.
    bool any = false;
    if (manager) {
        if (const GVariantPtr configuration = lookup(properties.get(), globalDnsProperty)) {
            globalDns->m_state = parse(configuration.get());
            // The refusal was about the configuration before this one, so it no longer tells where
            // the present one comes from.
            globalDns->m_refusedAsConfigured = false;
            any = true;
        }
    } else if (dnsManager) {
        if (const GVariantPtr mode = lookup(properties.get(), "Mode");
            mode && g_variant_is_of_type(mode.get(), G_VARIANT_TYPE_STRING)) {
            globalDns->m_mode = QString::fromUtf8(g_variant_get_string(mode.get(), nullptr));
            any = true;
        }
    }
    if (any)
        Q_EMIT globalDns->changed();
}

void NetworkManagerGlobalDns::ownerChanged(GDBusConnection *, const char *, const char *, const char *, const char *,
                                           GVariant *, gpointer self)
{
    // A NetworkManager that started (again) may have read other configuration files.
    auto *globalDns = static_cast<NetworkManagerGlobalDns *>(self);
    // Only marks the kept values as outdated; the next query does the blocking read.
    globalDns->m_current = false;
    globalDns->m_refusedAsConfigured = false;
    Q_EMIT globalDns->changed();
}

std::expected<void, DNSApplyError> NetworkManagerGlobalDns::write(const QStringList &servers,
                                                                  AuthorizationRef authorization)
{
    Q_UNUSED(authorization); // NetworkManager asks polkit itself, which remembers the answer just given
    GErrorPtr error;
    if (!m_bus) {
        m_bus.reset(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out()));
        if (!m_bus)
            return std::unexpected(DNSApplyError::configurationFailed(NetworkManagerCall::failureText(error)));
    }
    // Blocks until NetworkManager answers or the timeout passes. The value from configuration() is
    // floating and is taken over by the call's arguments; with no servers it is an empty
    // dictionary, which replaces what was set.
    const GVariantPtr reply(g_dbus_connection_call_sync(
        m_bus.get(), NM_DBUS_SERVICE, NM_DBUS_PATH, propertiesInterface, "Set",
        g_variant_new("(ssv)", NM_DBUS_INTERFACE, globalDnsProperty, configuration(servers)), nullptr,
        G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION, NetworkManagerCall::timeoutMs, nullptr, error.out()));
    if (!reply) {
        const QString message = NetworkManagerCall::failureText(error);
        // Only the message text tells this refusal from other failures. The kept state stays
        // valid, and state() marks it from now on.
        if (message.contains(QLatin1StringView(setByFileMessage))) {
            m_refusedAsConfigured = true;
            return std::unexpected(DNSApplyError::setByConfiguration({}));
        }
        return std::unexpected(DNSApplyError::configurationFailed(message));
    }
    // What NetworkManager now holds, in its own spelling, for the menu that opens next.
    m_current = false;
    // Comes before changed(), so listeners that ask for the state find the new one. If this read
    // fails the write still counts as done, and the state holds the read's error.
    read();
    Q_EMIT changed();
    return {};
}

} // namespace nimbrel

// This class's meta-object code, here rather than with the module's other classes, as LinuxSystemResolver's.
#include "moc_NetworkManagerGlobalDns.cpp"
