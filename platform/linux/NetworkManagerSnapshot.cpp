#include "platform/linux/NetworkManagerSnapshot.h"

#include "platform/linux/NetworkManagerCall.h"

#include <QHash>
#include <deque>

namespace nimbrel {

namespace {

constexpr char busName[] = NM_DBUS_SERVICE;
constexpr char propertiesInterface[] = "org.freedesktop.DBus.Properties";

// Calls sent together, so that NetworkManager answers them one after another without waiting for this process
// in between. Their answers arrive on a main context of the round's own, which only wait() runs: neither Qt's
// event loop nor anything else of the process sees them.
class CallRound
{
public:
    struct Answer
    {
        GVariantPtr reply;
        GErrorPtr error;
    };

    explicit CallRound(GDBusConnection *bus) : m_bus(bus), m_context(g_main_context_new()) {}
    ~CallRound()
    {
        wait();
        g_main_context_unref(m_context);
    }
    CallRound(const CallRound &) = delete;
    CallRound &operator=(const CallRound &) = delete;

    // Sends the call; its answer is in the slot once wait() returns. The slot lives as long as the round.
    Answer &call(const char *path, const char *interface, const char *method, GVariant *parameters,
                 const char *replyType)
    {
        Pending &pending = m_calls.emplace_back();
        pending.round = this;
        ++m_waiting;
        g_main_context_push_thread_default(m_context);
        g_dbus_connection_call(m_bus, busName, path, interface, method, parameters, G_VARIANT_TYPE(replyType),
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, NetworkManagerCall::timeoutMs, nullptr,
                               &CallRound::finished, &pending);
        g_main_context_pop_thread_default(m_context);
        return pending.answer;
    }

    // Until every call sent so far has its answer or has timed out.
    void wait()
    {
        while (m_waiting > 0)
            g_main_context_iteration(m_context, TRUE);
    }

private:
    struct Pending
    {
        CallRound *round = nullptr;
        Answer answer;
    };

    static void finished(GObject *source, GAsyncResult *result, gpointer data)
    {
        auto *pending = static_cast<Pending *>(data);
        pending->answer.reply.reset(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, pending->answer.error.out()));
        --pending->round->m_waiting;
    }

    GDBusConnection *m_bus;
    GMainContext *m_context;
    std::deque<Pending> m_calls; // keeps each slot where it is while more are added
    int m_waiting = 0;
};

NetworkManagerSnapshot::Failure failureOf(const GErrorPtr &error)
{
    using Kind = NetworkManagerSnapshot::Failure::Kind;
    if (NetworkManagerCall::isTimeout(error))
        return {Kind::notAnswering, NetworkManagerCall::failureText(error)};
    if (NetworkManagerCall::isNotRunning(error))
        return {Kind::notRunning, error.message()};
    return {Kind::failed, NetworkManagerCall::failureText(error)};
}

QList<QByteArray> objectPaths(GVariant *array)
{
    QList<QByteArray> paths;
    if (!array || !g_variant_is_of_type(array, G_VARIANT_TYPE_OBJECT_PATH_ARRAY))
        return paths;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const char *path = nullptr;
    while (g_variant_iter_next(&iter, "&o", &path))
        paths.append(QByteArray(path));
    return paths;
}

// What a profile's activation tells: whether it counts as active and the path of its first device.
struct Activation
{
    bool active = false;
    QByteArray device;
};

std::optional<QString> stringIn(GVariant *dictionary, const char *key)
{
    const char *value = nullptr;
    if (!dictionary || !g_variant_lookup(dictionary, key, "&s", &value))
        return std::nullopt;
    return QString::fromUtf8(value);
}

// The object paths of the profiles, the activations and the devices.
struct Listing
{
    QList<QByteArray> profiles;
    QList<QByteArray> activations;
    QList<QByteArray> devices;
};

// The profiles, the activations and the devices, asked for together.
std::expected<Listing, NetworkManagerSnapshot::Failure> listObjects(CallRound &round)
{
    CallRound::Answer &listed =
        round.call(NM_DBUS_PATH_SETTINGS, NM_DBUS_INTERFACE_SETTINGS, "ListConnections", nullptr, "(ao)");
    CallRound::Answer &activeListed = round.call(NM_DBUS_PATH, propertiesInterface, "Get",
                                                 g_variant_new("(ss)", NM_DBUS_INTERFACE, "ActiveConnections"), "(v)");
    CallRound::Answer &devicesListed = round.call(NM_DBUS_PATH, propertiesInterface, "Get",
                                                  g_variant_new("(ss)", NM_DBUS_INTERFACE, "Devices"), "(v)");
    round.wait();
    for (const CallRound::Answer *answer : {&listed, &activeListed, &devicesListed}) {
        if (!answer->reply)
            return std::unexpected(failureOf(answer->error));
    }
    const GVariantPtr profilePaths(g_variant_get_child_value(listed.reply.get(), 0));
    return Listing{objectPaths(profilePaths.get()),
                   objectPaths(NetworkManagerCall::propertyValue(activeListed.reply.get()).get()),
                   objectPaths(NetworkManagerCall::propertyValue(devicesListed.reply.get()).get())};
}

// The answers about each object of a listing, in the listing's order; the devices' by their path.
struct Details
{
    std::vector<CallRound::Answer *> settings;
    std::vector<CallRound::Answer *> activations;
    QHash<QByteArray, CallRound::Answer *> interfaces;
};

// Asks for each profile's settings, each activation's properties, each device's interface name; the answers are
// there once the round's wait() returns.
Details askDetails(CallRound &round, const Listing &listing)
{
    Details details;
    for (const QByteArray &path : listing.profiles) {
        details.settings.push_back(&round.call(path.constData(), NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "GetSettings",
                                               nullptr, "(a{sa{sv}})"));
    }
    for (const QByteArray &path : listing.activations) {
        details.activations.push_back(&round.call(path.constData(), propertiesInterface, "GetAll",
                                                  g_variant_new("(s)", NM_DBUS_INTERFACE_ACTIVE_CONNECTION),
                                                  "(a{sv})"));
    }
    for (const QByteArray &path : listing.devices) {
        details.interfaces.insert(path,
                                  &round.call(path.constData(), propertiesInterface, "Get",
                                              g_variant_new("(ss)", NM_DBUS_INTERFACE_DEVICE, "Interface"), "(v)"));
    }
    return details;
}

// Each profile's activation by the profile's path. A profile active on several devices counts with its first
// activation, in NetworkManager's order; an activation that went away meanwhile is left out.
std::expected<QHash<QByteArray, Activation>, NetworkManagerSnapshot::Failure>
activationsOf(const std::vector<CallRound::Answer *> &answers)
{
    QHash<QByteArray, Activation> activations;
    for (const CallRound::Answer *answer : answers) {
        if (!answer->reply) {
            if (NetworkManagerCall::isGone(answer->error))
                continue;
            return std::unexpected(failureOf(answer->error));
        }
        const GVariantPtr properties(g_variant_get_child_value(answer->reply.get(), 0));
        const char *profilePath = nullptr;
        guint32 state = NM_ACTIVE_CONNECTION_STATE_UNKNOWN;
        if (!g_variant_lookup(properties.get(), "Connection", "&o", &profilePath) || activations.contains(profilePath))
            continue;
        g_variant_lookup(properties.get(), "State", "u", &state);
        const GVariantPtr devices(g_variant_lookup_value(properties.get(), "Devices", G_VARIANT_TYPE("ao")));
        activations.insert(profilePath, Activation{state == NM_ACTIVE_CONNECTION_STATE_ACTIVATING ||
                                                       state == NM_ACTIVE_CONNECTION_STATE_ACTIVATED,
                                                   objectPaths(devices.get()).value(0)});
    }
    return activations;
}

// A device's interface name from its answer; none when there is no answer or the name is empty.
std::optional<QString> interfaceName(const CallRound::Answer *answer)
{
    if (!answer || !answer->reply)
        return std::nullopt;
    const GVariantPtr name = NetworkManagerCall::propertyValue(answer->reply.get());
    if (!g_variant_is_of_type(name.get(), G_VARIANT_TYPE_STRING) || !*g_variant_get_string(name.get(), nullptr))
        return std::nullopt;
    return QString::fromUtf8(g_variant_get_string(name.get(), nullptr));
}

} // namespace

NetworkManagerSnapshot::Profile::Profile(QByteArray path, GVariantPtr settings)
    : m_path(std::move(path)), m_settings(std::move(settings))
{
    const GVariantPtr connection(
        g_variant_lookup_value(m_settings.get(), NM_SETTING_CONNECTION_SETTING_NAME, G_VARIANT_TYPE_VARDICT));
    m_uuid = stringIn(connection.get(), NM_SETTING_CONNECTION_UUID);
    m_name = stringIn(connection.get(), NM_SETTING_CONNECTION_ID);
    m_type = stringIn(connection.get(), NM_SETTING_CONNECTION_TYPE);
    m_device = stringIn(connection.get(), NM_SETTING_CONNECTION_INTERFACE_NAME).value_or(QString());
}

std::expected<NMConnection *, QString> NetworkManagerSnapshot::Profile::settings() const
{
    if (!m_parsed && m_parseFailure.isEmpty()) {
        GErrorPtr error;
        m_parsed.reset(nm_simple_connection_new_from_dbus(m_settings.get(), error.out()));
        if (m_parsed)
            nm_connection_set_path(m_parsed.get(), m_path.constData());
        else
            m_parseFailure = error.message();
    }
    if (!m_parsed)
        return std::unexpected(m_parseFailure);
    return m_parsed.get();
}

std::expected<std::shared_ptr<const NetworkManagerSnapshot>, NetworkManagerSnapshot::Failure>
NetworkManagerSnapshot::take()
{
    GErrorPtr error;
    const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out()));
    if (!bus)
        return std::unexpected(Failure{Failure::Kind::notRunning, error.message()});
    CallRound round(bus.get());

    const auto listing = listObjects(round);
    if (!listing)
        return std::unexpected(listing.error());
    const Details details = askDetails(round, *listing);
    round.wait();
    const auto activations = activationsOf(details.activations);
    if (!activations)
        return std::unexpected(activations.error());

    auto snapshot = std::make_shared<NetworkManagerSnapshot>();
    snapshot->m_profiles.reserve(size_t(listing->profiles.size()));
    for (qsizetype i = 0; i < listing->profiles.size(); ++i) {
        CallRound::Answer &answer = *details.settings.at(size_t(i));
        if (!answer.reply) {
            // Deleted since the listing.
            if (NetworkManagerCall::isGone(answer.error))
                continue;
            return std::unexpected(failureOf(answer.error));
        }
        Profile &profile = snapshot->m_profiles.emplace_back(
            listing->profiles.at(i), GVariantPtr(g_variant_get_child_value(answer.reply.get(), 0)));
        const Activation activation = activations->value(listing->profiles.at(i));
        profile.m_active = activation.active;
        // The device it runs on before the one it is bound to.
        if (const std::optional<QString> device = interfaceName(details.interfaces.value(activation.device)))
            profile.m_device = *device;
    }
    return snapshot;
}

} // namespace nimbrel
