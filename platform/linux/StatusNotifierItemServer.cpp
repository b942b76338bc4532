/*
 * Shows a tray icon by serving the org.kde.StatusNotifierItem interface on a D-Bus connection.
 * start exports the object and then asks for a bus name; once that is granted or refused, the item
 * waits for the watcher and registers each time it appears. Panels read the icon and tooltip as
 * properties and send clicks, which go to the handlers. The setters store new values first and
 * then emit a signal without arguments, upon which panels read the properties again. GLib holds
 * plain pointers to this object, so the destructor takes back whatever was set up.
 */
#include "platform/linux/StatusNotifierItemServer.h"

#include <unistd.h>

namespace nimbrel {

namespace {

constexpr auto interfaceName = "org.kde.StatusNotifierItem";
constexpr auto itemPath = "/StatusNotifierItem";
constexpr auto watcherName = "org.kde.StatusNotifierWatcher";
// How long the watcher may take to note the item.
constexpr int registerTimeoutMs = 5000;

// GDBus checks incoming calls against this description, so methodCall sees only methods declared
// here, with arguments of the declared types. A property added here also needs a branch in
// property(), or reading it fails.
constexpr auto introspection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Activate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Scroll">
      <arg type="i" name="delta" direction="in"/>
      <arg type="s" name="orientation" direction="in"/>
    </method>
    <method name="ProvideXdgActivationToken">
      <arg type="s" name="token" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg type="s" name="status"/>
    </signal>
  </interface>
</node>)xml";

// Returns a floating reference, which the container or GDBus call that receives it takes over.
// GLib copies the text, so the temporary UTF-8 bytes may go.
GVariant *string(const QString &text)
{
    return g_variant_new_string(text.toUtf8().constData());
}

// With no children to infer it from, the element type has to be given.
GVariant *noPixmaps()
{
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

} // namespace

StatusNotifierItemServer::StatusNotifierItemServer(Identity identity, Handlers handlers)
    : m_identity(std::move(identity)), m_handlers(std::move(handlers)),
      m_node(g_dbus_node_info_new_for_xml(introspection, nullptr))
{}

StatusNotifierItemServer::~StatusNotifierItemServer()
{
    // An id of zero means that step was never reached, so this also works when start failed or was
    // not called. The callbacks for names use this object and are stopped first.
    if (m_watch)
        g_bus_unwatch_name(m_watch);
    if (m_ownership)
        g_bus_unown_name(m_ownership);
    if (m_registration)
        g_dbus_connection_unregister_object(m_bus.get(), m_registration);
    g_dbus_node_info_unref(m_node);
}

// False only when the object could not be exported. A bus name held by another process is no
// failure, as nameLost then settles on the connection's own name.
bool StatusNotifierItemServer::start(GDBusConnection *bus)
{
    static constexpr GDBusInterfaceVTable vtable{
        &StatusNotifierItemServer::methodCall, &StatusNotifierItemServer::property, nullptr, {}};
    // Exported before the name is requested, so that whoever sees the name finds the object
    // already there.
    m_registration =
        g_dbus_connection_register_object(bus, itemPath, m_node->interfaces[0], &vtable, this, nullptr, nullptr);
    if (!m_registration)
        return false;
    // Kept only after the export succeeded, which is why a nonzero m_registration is enough for
    // signal() and the destructor to use m_bus.
    m_bus = addRef(bus);
    // The name panels expect an item to own; once it is settled, the item registers under it (or, should another
    // process hold it, under the connection's own name).
    const QByteArray name = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(::getpid()).toUtf8();
    // Without queueing, a name that is taken is reported as lost at once instead of leaving the
    // item waiting for it. Process 4242, for instance, asks for org.kde.StatusNotifierItem-4242-1.
    m_ownership = g_bus_own_name_on_connection(bus, name.constData(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                               &StatusNotifierItemServer::nameAcquired,
                                               &StatusNotifierItemServer::nameLost, this, nullptr);
    return true;
}

void StatusNotifierItemServer::nameAcquired(GDBusConnection *bus, const gchar *name, gpointer self)
{
    static_cast<StatusNotifierItemServer *>(self)->settleName(bus, QString::fromUtf8(name));
}

void StatusNotifierItemServer::nameLost(GDBusConnection *bus, const gchar *, gpointer self)
{
    static_cast<StatusNotifierItemServer *>(self)->settleName(
        bus, QString::fromUtf8(g_dbus_connection_get_unique_name(bus)));
}

void StatusNotifierItemServer::settleName(GDBusConnection *bus, const QString &name)
{
    // Only the first answer counts: a name lost later leaves the registration under it as it was.
    if (m_watch || name.isEmpty())
        return;
    // Stored before the watch begins, because registerWithWatcher sends it. The watch id set next
    // also marks the name as settled.
    m_serviceName = name;
    // The callback comes for a watcher that is already running and again whenever one returns, so
    // the item is registered anew after a panel restart.
    m_watch = g_bus_watch_name_on_connection(bus, watcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                             &StatusNotifierItemServer::watcherAppeared, nullptr, this, nullptr);
}

void StatusNotifierItemServer::watcherAppeared(GDBusConnection *, const gchar *, const gchar *, gpointer self)
{
    static_cast<StatusNotifierItemServer *>(self)->registerWithWatcher();
}

void StatusNotifierItemServer::registerWithWatcher()
{
    // The outcome is not looked at: if the call fails, the next try comes when the watcher next
    // appears. No watcher is started just for this.
    g_dbus_connection_call(m_bus.get(), watcherName, "/StatusNotifierWatcher", watcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", m_serviceName.toUtf8().constData()),
                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, registerTimeoutMs, nullptr, nullptr, nullptr);
}

void StatusNotifierItemServer::setIcon(const QString &themeName, QList<Pixmap> pixmaps)
{
    // An unchanged icon sends no signal, which spares panels a needless read.
    if (themeName == m_iconName && pixmaps == m_pixmaps)
        return;
    m_iconName = themeName;
    m_pixmaps = std::move(pixmaps);
    // Before start this emits nothing, but the stored icon is there for the first panel that asks.
    signal("NewIcon");
}

void StatusNotifierItemServer::setToolTip(const QString &title, const QString &description)
{
    if (title == m_toolTipTitle && description == m_toolTipDescription)
        return;
    m_toolTipTitle = title;
    m_toolTipDescription = description;
    signal("NewToolTip");
}

void StatusNotifierItemServer::signal(const char *name)
{
    // The null destination makes it a broadcast to every listener on the bus.
    if (m_registration)
        g_dbus_connection_emit_signal(m_bus.get(), nullptr, itemPath, interfaceName, name, nullptr, nullptr);
}

// Every declared method gets an empty reply. Those without a handler here, such as Scroll, do
// nothing else.
void StatusNotifierItemServer::methodCall(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                                          const gchar *method, GVariant *parameters, GDBusMethodInvocation *invocation,
                                          gpointer self)
{
    const auto &handlers = static_cast<StatusNotifierItemServer *>(self)->m_handlers;
    const QByteArray name(method);
    // The last branch is a temporary, so the whole expression yields a copy, which the reference
    // keeps alive to the end of the call.
    const auto &handler = name == "Activate"      ? handlers.activate
                          : name == "ContextMenu" ? handlers.contextMenu
                                                  : std::function<void(int, int)>();
    gint32 x = 0;
    gint32 y = 0;
    // Read only for the two handled methods, which both take two integers; Scroll carries an
    // integer and a string, which this format would not fit.
    if (handler)
        g_variant_get(parameters, "(ii)", &x, &y);
    // Answered first: what the handler shows stays up after the panel has its answer.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (handler)
        handler(x, y);
}

GVariant *StatusNotifierItemServer::property(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                                             const gchar *name, GError **error, gpointer self)
{
    GVariant *value = static_cast<StatusNotifierItemServer *>(self)->property(QByteArray(name));
    // GDBus requires an error to be set whenever a getter returns null.
    if (!value)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return value;
}

GVariant *StatusNotifierItemServer::pixmaps() const
{
    GVariantBuilder builder;
    // Naming the type up front lets an empty list still end as a valid empty array.
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (const Pixmap &pixmap : m_pixmaps) {
        // The bytes go out as they are given. The protocol wants ARGB32 in network byte order,
        // four bytes a pixel, so an icon of 22 by 22 needs 1936 bytes from the caller of setIcon.
        g_variant_builder_add(
            &builder, "(ii@ay)", pixmap.width, pixmap.height,
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.constData(), gsize(pixmap.argb.size()), 1));
    }
    return g_variant_builder_end(&builder);
}

GVariant *StatusNotifierItemServer::property(const QByteArray &name) const
{
    if (name == "Category")
        return g_variant_new_string("ApplicationStatus");
    if (name == "Id")
        return string(m_identity.id);
    if (name == "Title")
        return string(m_identity.title);
    if (name == "Status")
        return g_variant_new_string("Active");
    if (name == "WindowId")
        return g_variant_new_int32(0);
    if (name == "IconName")
        return string(m_iconName);
    if (name == "IconPixmap")
        return pixmaps();
    // Declared in the description but not used by this item, so they read as empty instead of
    // failing.
    if (name == "IconThemePath" || name == "OverlayIconName" || name == "AttentionIconName" ||
        name == "AttentionMovieName")
        return g_variant_new_string("");
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap")
        return noPixmaps();
    // In order: icon name, icon pixmaps, title and text. The @ marks parts that are already
    // GVariants, whose floating references the tuple takes over.
    if (name == "ToolTip")
        return g_variant_new("(s@a(iiay)@s@s)", m_iconName.toUtf8().constData(), noPixmaps(), string(m_toolTipTitle),
                             string(m_toolTipDescription));
    if (name == "ItemIsMenu")
        // A left click is the item's own: Nimbrel draws its menu there (Activate).
        return g_variant_new_boolean(FALSE);
    // GLib accepts only a well-formed object path here, so menuPath must start with a slash and
    // cannot be empty.
    if (name == "Menu")
        return g_variant_new_object_path(m_identity.menuPath.toUtf8().constData());
    return nullptr;
}

} // namespace nimbrel
