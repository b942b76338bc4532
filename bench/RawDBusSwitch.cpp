#include "RawDBusSwitch.h"

#include <QElapsedTimer>
#include <QFile>
#include <unistd.h>

namespace nimbrel::bench {

namespace {

constexpr int timeoutMs = 25000;

// This process as polkit names a subject: its pid, start time and user.
GVariant *processSubject()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    quint64 startTime = 0;
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        startTime = fields.value(19).toULongLong();
    }
    GVariantBuilder details;
    g_variant_builder_init(&details, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&details, "{sv}", "pid", g_variant_new_uint32(guint32(getpid())));
    g_variant_builder_add(&details, "{sv}", "start-time", g_variant_new_uint64(startTime));
    g_variant_builder_add(&details, "{sv}", "uid", g_variant_new_int32(gint32(getuid())));
    return g_variant_ref_sink(g_variant_new("(sa{sv})", "unix-process", &details));
}

// The profile's settings with these DNS servers, as Update2 takes them.
GVariant *settingsWith(NMConnection *profile, const QStringList &servers)
{
    GObjectPtr<NMConnection> changed(nm_simple_connection_new_clone(profile));
    NMSettingIPConfig *ip4 = NM_SETTING_IP_CONFIG(nm_connection_get_setting_ip4_config(changed.get()));
    nm_setting_ip_config_clear_dns(ip4);
    for (const QString &server : servers)
        nm_setting_ip_config_add_dns(ip4, server.toUtf8().constData());
    g_object_set(ip4, NM_SETTING_IP_CONFIG_IGNORE_AUTO_DNS, TRUE, nullptr);
    return g_variant_ref_sink(nm_connection_to_dbus(changed.get(), NM_CONNECTION_SERIALIZE_ALL));
}

std::expected<GVariantPtr, QString> call(GDBusConnection *bus, const char *name, const char *path,
                                         const char *interface, const char *method, GVariant *parameters)
{
    GErrorPtr error;
    GVariantPtr reply(g_dbus_connection_call_sync(bus, name, path, interface, method, parameters, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, error.out()));
    if (!reply)
        return std::unexpected(error.message());
    return reply;
}

} // namespace

std::expected<RawDBusSwitch, QString> RawDBusSwitch::prepare(const QString &deviceName, const QStringList &first,
                                                             const QStringList &second)
{
    GErrorPtr error;
    GObjectPtr<NMClient> client(nm_client_new(nullptr, error.out()));
    if (!client)
        return std::unexpected(error.message());
    NMDevice *device = nm_client_get_device_by_iface(client.get(), deviceName.toUtf8().constData());
    NMActiveConnection *active = device ? nm_device_get_active_connection(device) : nullptr;
    NMRemoteConnection *profile = active ? nm_active_connection_get_connection(active) : nullptr;
    if (!profile)
        return std::unexpected(QStringLiteral("no profile is active on %1").arg(deviceName));

    RawDBusSwitch raw;
    raw.m_bus = addRef(nm_client_get_dbus_connection(client.get()));
    raw.m_subject.reset(processSubject());
    raw.m_first.reset(settingsWith(NM_CONNECTION(profile), first));
    raw.m_second.reset(settingsWith(NM_CONNECTION(profile), second));
    raw.m_profilePath = nm_connection_get_path(NM_CONNECTION(profile));
    raw.m_devicePath = nm_object_get_path(NM_OBJECT(device));
    return raw;
}

std::expected<void, QString> RawDBusSwitch::run(bool first, Steps *steps) const
{
    GDBusConnection *bus = m_bus.get();
    Steps timed;
    QElapsedTimer timer;
    timer.start();
    const auto checked =
        call(bus, "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
             "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization",
             g_variant_new("(@(sa{sv})sa{ss}us)", m_subject.get(),
                           "org.freedesktop.NetworkManager.settings.modify.system", nullptr, guint32(1), ""));
    if (!checked)
        return std::unexpected(checked.error());
    gboolean authorized = FALSE;
    g_variant_get(checked->get(), "((bb@a{ss}))", &authorized, nullptr, nullptr);
    if (!authorized)
        return std::unexpected(QStringLiteral("polkit did not authorize the network right"));
    timed.authorizeUs = double(timer.nsecsElapsed()) / 1000.0;
    timer.restart();

    const auto updated =
        call(bus, NM_DBUS_SERVICE, m_profilePath.constData(), NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "Update2",
             g_variant_new("(@a{sa{sv}}u@a{sv})", first ? m_first.get() : m_second.get(),
                           guint32(NM_SETTINGS_UPDATE2_FLAG_TO_DISK),
                           g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
    if (!updated)
        return std::unexpected(updated.error());
    timed.updateUs = double(timer.nsecsElapsed()) / 1000.0;
    timer.restart();
    const auto reapplied =
        call(bus, NM_DBUS_SERVICE, m_devicePath.constData(), NM_DBUS_INTERFACE_DEVICE, "Reapply",
             g_variant_new("(@a{sa{sv}}tu)", g_variant_new_array(G_VARIANT_TYPE("{sa{sv}}"), nullptr, 0), guint64(0),
                           guint32(0)));
    if (!reapplied)
        return std::unexpected(reapplied.error());
    timed.reapplyUs = double(timer.nsecsElapsed()) / 1000.0;
    if (steps)
        *steps = timed;
    return {};
}

} // namespace nimbrel::bench
