#include "platform/linux/NetworkManagerCall.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace nimbrel::NetworkManagerCall {

bool isGone(const GErrorPtr &error)
{
    const GError *failure = error.get();
    return failure && (g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
                       g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                       g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE));
}

bool isTimeout(const GErrorPtr &error)
{
    // Only the watchdog of newClient() cancels a call.
    return error.get() && (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
                           g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED));
}

bool isNotRunning(const GErrorPtr &error)
{
    return error.get() && (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                           g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER));
}

QString failureText(const GErrorPtr &error)
{
    if (isTimeout(error))
        return QCoreApplication::translate("nimbrel::NetworkManagerCall", "NetworkManager did not answer in time.");
    return error.message();
}

GObjectPtr<NMConnection> profileFromSettings(GVariant *reply, const char *path, GErrorPtr &error)
{
    const GVariantPtr settings(g_variant_get_child_value(reply, 0));
    GObjectPtr<NMConnection> profile(nm_simple_connection_new_from_dbus(settings.get(), error.out()));
    if (profile)
        nm_connection_set_path(profile.get(), path);
    return profile;
}

GVariantPtr propertyValue(GVariant *reply)
{
    GVariant *inner = nullptr;
    g_variant_get(reply, "(v)", &inner);
    return GVariantPtr(inner);
}

GVariantPtr property(GDBusConnection *bus, const char *path, const char *interface, const char *name, GErrorPtr &error)
{
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus, NM_DBUS_SERVICE, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, error.out()));
    if (!reply)
        return nullptr;
    return propertyValue(reply.get());
}

GVariant *emptySettings()
{
    return g_variant_new_array(G_VARIANT_TYPE("{sa{sv}}"), nullptr, 0);
}

GVariantPtr readSettings(GDBusConnection *bus, const char *path, GErrorPtr &error)
{
    return GVariantPtr(g_dbus_connection_call_sync(bus, NM_DBUS_SERVICE, path, NM_DBUS_INTERFACE_SETTINGS_CONNECTION,
                                                   "GetSettings", nullptr, G_VARIANT_TYPE("(a{sa{sv}})"),
                                                   G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, error.out()));
}

GObjectPtr<NMConnection> readProfile(GDBusConnection *bus, const char *path, GErrorPtr &error)
{
    const GVariantPtr reply = readSettings(bus, path, error);
    if (!reply)
        return nullptr;
    return profileFromSettings(reply.get(), path, error);
}

GObjectPtr<NMClient> newClient(GErrorPtr &error)
{
    // nm_client_new() waits for NetworkManager's answers in a main loop of its own, out of reach of a timer of
    // this thread: a watchdog thread cancels it when the time is up.
    const GObjectPtr<GCancellable> cancellable(g_cancellable_new());
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&done] { return done; }))
            g_cancellable_cancel(cancellable.get());
    });
    // Nimbrel never reads NetworkManager's permission list (polkit is asked directly), so the client does not
    // fetch it: on a real system that is one polkit check per permission at every start.
    GObjectPtr<NMClient> client(
        NM_CLIENT(g_initable_new(NM_TYPE_CLIENT, cancellable.get(), error.out(), NM_CLIENT_INSTANCE_FLAGS,
                                 guint(NM_CLIENT_INSTANCE_FLAGS_NO_AUTO_FETCH_PERMISSIONS), nullptr)));
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
    return client;
}

} // namespace nimbrel::NetworkManagerCall
