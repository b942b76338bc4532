/*
 * Serves a tree of menu entries to desktop panels over D-Bus. setLayout() replaces the tree under
 * m_root and index() maps ids to its entries, which is how requests find their item. GDBus enters
 * through the static methodCall(); call() unpacks the arguments and uses layout(), event() or
 * aboutToShow(), or builds the reply itself. The replies kept in m_answers contain the revision
 * and the children of opened submenus, so a change to the tree or to m_opened must clear them and
 * raise m_revision. Panels reach the object only after exportOn() has succeeded.
 */
#include "platform/linux/DBusMenuServer.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace nimbrel {

namespace {

// Must stay the same as the interface name in the XML below, since signals are sent under it.
constexpr auto interfaceName = "com.canonical.dbusmenu";

// GDBus checks incoming arguments against these signatures before it calls methodCall(). The
// format strings in call() rely on that, so a type changed here has to be changed there as well.
constexpr auto introspection = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

// "&s" lends a pointer into the variant instead of copying, so nothing is freed in the loop; the
// QString makes the copy that outlives the array.
QStringList stringsOf(GVariant *array)
{
    QStringList strings;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const gchar *text = nullptr;
    while (g_variant_iter_next(&iter, "&s", &text))
        strings.append(QString::fromUtf8(text));
    return strings;
}

QList<int> idsOf(GVariant *array)
{
    QList<int> ids;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    gint32 id = 0;
    while (g_variant_iter_next(&iter, "i", &id))
        ids.append(id);
    return ids;
}

// Returns a floating reference, which the builder or tuple it is put into takes over.
GVariant *string(const QString &text)
{
    return g_variant_new_string(text.toUtf8().constData());
}

// The item's properties that differ from the protocol's defaults, of those named (all when none are).
GVariant *propertiesOf(const PanelMenuEntry &entry, const QStringList &names)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    // Takes over `value` in either case. A value that was not asked for is still floating, so it
    // is sunk and then released, or it would leak.
    const auto add = [&](const char *name, GVariant *value) {
        if (names.isEmpty() || names.contains(QLatin1StringView(name)))
            g_variant_builder_add(&builder, "{sv}", name, value);
        else
            g_variant_unref(g_variant_ref_sink(value));
    };
    if (entry.separator)
        add("type", g_variant_new_string("separator"));
    if (!entry.label.isEmpty())
        add("label", string(entry.label));
    if (!entry.enabled)
        add("enabled", g_variant_new_boolean(FALSE));
    if (!entry.visible)
        add("visible", g_variant_new_boolean(FALSE));
    // The state goes out together with the type, also when it is 0: an unchecked radio item sends
    // "radio" and 0, while an item without a toggle sends neither.
    if (entry.toggle != PanelMenuEntry::Toggle::none) {
        add("toggle-type", g_variant_new_string(entry.toggle == PanelMenuEntry::Toggle::radio ? "radio" : "checkmark"));
        add("toggle-state", g_variant_new_int32(entry.checked ? 1 : 0));
    }
    if (!entry.iconPng.isEmpty())
        add("icon-data",
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, entry.iconPng.constData(), gsize(entry.iconPng.size()), 1));
    // A list of key combinations, each a list of its parts, hence the nested string arrays: one
    // combination of two parts becomes one inner array with two strings.
    if (!entry.shortcut.isEmpty()) {
        GVariantBuilder keys;
        g_variant_builder_init(&keys, G_VARIANT_TYPE("aas"));
        for (const QStringList &key : entry.shortcut) {
            g_variant_builder_open(&keys, G_VARIANT_TYPE("as"));
            for (const QString &part : key)
                g_variant_builder_add_value(&keys, string(part));
            g_variant_builder_close(&keys);
        }
        add("shortcut", g_variant_builder_end(&keys));
    }
    // Tells the panel that there is a submenu even while layoutOf() still holds back its children.
    if (entry.submenu)
        add("children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&builder);
}

// The item as GetLayout gives it, (ia{sv}av), with its children to the depth asked (-1: all).
GVariant *layoutOf(const PanelMenuEntry &entry, int depth, const QStringList &names, const QSet<int> &opened)
{
    // A submenu that has not been opened yet is given without children; aboutToShow() opens it and
    // announces the new layout. Depth counts down per level: asked for the root with depth 1, its
    // direct children are called with 0 and come with empty child lists. A negative depth is
    // passed on unchanged and so never runs out.
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0 && (!entry.submenu || opened.contains(entry.id))) {
        for (const PanelMenuEntry &child : entry.children)
            g_variant_builder_add(&children, "v", layoutOf(child, depth < 0 ? depth : depth - 1, names, opened));
    }
    return g_variant_new("(i@a{sv}av)", entry.id, propertiesOf(entry, names), &children);
}

void returnError(GDBusMethodInvocation *invocation, const char *text)
{
    g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, text);
}

} // namespace

// The XML is parsed without an error being collected, so it must stay valid: exportOn() takes the
// node's first interface unchecked.
DBusMenuServer::DBusMenuServer(Handlers handlers)
    : m_handlers(std::move(handlers)), m_node(g_dbus_node_info_new_for_xml(introspection, nullptr))
{
    // Id 0 is the root, so a panel that asks before the first setLayout() gets an empty menu
    // instead of an error.
    m_entries.insert(0, &m_root);
}

DBusMenuServer::~DBusMenuServer()
{
    // GDBus holds a plain pointer to this object for its callbacks, so the registration has to go
    // before the object does.
    if (m_registration)
        g_dbus_connection_unregister_object(m_bus.get(), m_registration);
    g_dbus_node_info_unref(m_node);
}

// A registration id of 0 means failure. The bus and path are kept only on success, and the other
// methods take a nonzero m_registration as the sign that both are set.
std::expected<void, QString> DBusMenuServer::exportOn(GDBusConnection *bus, const QString &path)
{
    static constexpr GDBusInterfaceVTable vtable{&DBusMenuServer::methodCall, &DBusMenuServer::property, nullptr, {}};
    GErrorPtr error;
    m_registration = g_dbus_connection_register_object(bus, path.toUtf8().constData(), m_node->interfaces[0], &vtable,
                                                       this, nullptr, error.out());
    if (!m_registration)
        return std::unexpected(error.message());
    m_bus = addRef(bus);
    m_path = path;
    return {};
}

void DBusMenuServer::setLayout(QList<PanelMenuEntry> items)
{
    // An equal layout changes nothing: no new revision and no signal, so panels are not made to
    // fetch the same menu again.
    if (std::ranges::equal(items, m_root.children))
        return;
    m_root.children = std::move(items);
    // The map points into the old children, which the assignment above has replaced, so it is
    // rebuilt before anything looks up an id.
    m_entries.clear();
    index(m_root);
    // Submenus that are gone are forgotten.
    m_opened.removeIf([this](int id) { return !m_entries.contains(id); });
    m_answers.clear();
    // Raised even when nothing is exported yet, so that aboutToShow() can tell from the number
    // that a handler replaced the layout.
    ++m_revision;
    if (m_registration)
        g_dbus_connection_emit_signal(m_bus.get(), nullptr, m_path.toUtf8().constData(), interfaceName, "LayoutUpdated",
                                      g_variant_new("(ui)", m_revision, 0), nullptr);
}

// Ids should be unique within the tree: when two entries share one, the entry visited later takes
// its place in the map.
void DBusMenuServer::index(const PanelMenuEntry &entry)
{
    m_entries.insert(entry.id, &entry);
    for (const PanelMenuEntry &child : entry.children)
        index(child);
}

void DBusMenuServer::methodCall(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *method,
                                GVariant *parameters, GDBusMethodInvocation *invocation, gpointer self)
{
    static_cast<DBusMenuServer *>(self)->call(QString::fromUtf8(method), parameters, invocation);
}

GVariant *DBusMenuServer::property(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *name,
                                   GError **error, gpointer)
{
    const QByteArray property(name);
    if (property == "Version")
        return g_variant_new_uint32(3);
    if (property == "TextDirection")
        return g_variant_new_string("ltr");
    if (property == "Status")
        return g_variant_new_string("normal");
    // The length of 0 is needed with the null pointer: with -1 GLib would walk the array to find
    // its end.
    if (property == "IconThemePath")
        return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

// Returns a reference that m_answers owns, valid until the answers are next cleared, so the caller
// must use it at once. Null means that there is no such parent.
GVariant *DBusMenuServer::layout(int parent, int depth, const QStringList &names)
{
    // All that the reply depends on besides the tree, the revision and the opened submenus: parent
    // 0, depth -1 and the names "label" and "enabled" give "0 -1 label,enabled".
    const QString key = QStringLiteral("%1 %2 %3").arg(parent).arg(depth).arg(names.join(u','));
    if (const auto known = m_answers.find(key); known != m_answers.end())
        return known->second.get();
    const PanelMenuEntry *entry = m_entries.value(parent);
    if (!entry)
        return nullptr;
    // Panels ask with a few sets of arguments; any others are answered without being kept.
    if (m_answers.size() >= 8)
        m_answers.clear();
    // Sinking turns the floating reference into a real one, which the GVariantPtr then owns. A
    // floating one would be taken over by the invocation that sends it.
    GVariant *answer =
        g_variant_ref_sink(g_variant_new("(u@(ia{sv}av))", m_revision, layoutOf(*entry, depth, names, m_opened)));
    m_answers.emplace(key, GVariantPtr(answer));
    return answer;
}

// False means only that the id is unknown. A click on a disabled, hidden or separator item, or an
// event of another name, is accepted and ignored, so the panel gets no error for it.
bool DBusMenuServer::event(int id, const QString &name)
{
    const PanelMenuEntry *entry = m_entries.value(id);
    if (!entry)
        return false;
    if (name == QLatin1StringView("clicked") && id != 0 && entry->enabled && entry->visible && !entry->separator &&
        !entry->submenu && m_handlers.clicked)
        m_handlers.clicked(id);
    else if (name == QLatin1StringView("closed") && id == 0 && m_handlers.closed)
        m_handlers.closed();
    return true;
}

bool DBusMenuServer::aboutToShow(int id)
{
    // The handler may call setLayout() before it returns, which raises the revision. Comparing at
    // the end catches that as well as a submenu opened below.
    const quint32 before = m_revision;
    if (id == 0 && m_handlers.aboutToShow)
        m_handlers.aboutToShow();
    // Looked up after the handler has run, since an entry found earlier could belong to a tree
    // that has been replaced. A submenu counts only the first time: at revision 4, opening item 7
    // makes it 5 and returns true; showing it again returns false if the handler changes nothing.
    if (const PanelMenuEntry *entry = m_entries.value(id); entry && entry->submenu && !m_opened.contains(id)) {
        m_opened.insert(id);
        m_answers.clear();
        ++m_revision;
        g_dbus_connection_emit_signal(m_bus.get(), nullptr, m_path.toUtf8().constData(), interfaceName, "LayoutUpdated",
                                      g_variant_new("(ui)", m_revision, id), nullptr);
    }
    return m_revision != before;
}

// Each branch answers the invocation exactly once and returns, because answering gives the
// invocation away.
void DBusMenuServer::call(const QString &method, GVariant *parameters, GDBusMethodInvocation *invocation)
{
    if (method == QLatin1StringView("GetLayout")) {
        gint32 parent = 0;
        gint32 depth = -1;
        GVariant *names = nullptr;
        // "@as" hands out a reference of its own, which has to be released once the names are
        // copied.
        g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
        GVariant *answer = layout(parent, depth, stringsOf(names));
        g_variant_unref(names);
        if (!answer)
            return returnError(invocation, "No such item");
        // Not floating: the invocation takes a reference of its own, and the answer stays kept.
        return g_dbus_method_invocation_return_value(invocation, answer);
    }
    if (method == QLatin1StringView("GetGroupProperties")) {
        GVariant *ids = nullptr;
        GVariant *names = nullptr;
        g_variant_get(parameters, "(@ai@as)", &ids, &names);
        const QStringList wanted = stringsOf(names);
        QList<int> asked = idsOf(ids);
        g_variant_unref(ids);
        g_variant_unref(names);
        // An empty list asks for every item, the root included. Ids that are not in the menu are
        // left out of the reply without an error.
        if (asked.isEmpty())
            asked = m_entries.keys();
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("a(ia{sv})"));
        for (const int id : std::as_const(asked)) {
            if (const PanelMenuEntry *entry = m_entries.value(id))
                g_variant_builder_add(&items, "(i@a{sv})", id, propertiesOf(*entry, wanted));
        }
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &items));
    }
    if (method == QLatin1StringView("GetProperty")) {
        gint32 id = 0;
        const gchar *name = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &name);
        const PanelMenuEntry *entry = m_entries.value(id);
        if (!entry)
            return returnError(invocation, "No such item");
        // Builds the item's properties with this one name as the filter, then picks it out. A
        // property at its default is not in there, so asking an enabled item for "enabled" ends in
        // the error below.
        GVariant *properties = g_variant_ref_sink(propertiesOf(*entry, {QString::fromUtf8(name)}));
        GVariant *value = g_variant_lookup_value(properties, name, nullptr);
        g_variant_unref(properties);
        if (!value)
            return returnError(invocation, "No such property");
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(@v)", g_variant_new_variant(value)));
    }
    if (method == QLatin1StringView("Event")) {
        gint32 id = 0;
        const gchar *name = nullptr;
        g_variant_get(parameters, "(i&svu)", &id, &name, nullptr, nullptr);
        if (!event(id, QString::fromUtf8(name)))
            return returnError(invocation, "No such item");
        return g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    if (method == QLatin1StringView("EventGroup")) {
        GVariantIter *events = nullptr;
        g_variant_get(parameters, "(a(isvu))", &events);
        // The events are copied first, as the names are only lent by the message, and the iterator
        // is freed before any handler runs.
        QList<std::pair<int, QString>> asked;
        gint32 id = 0;
        const gchar *name = nullptr;
        while (g_variant_iter_next(events, "(i&svu)", &id, &name, nullptr, nullptr))
            asked.append({id, QString::fromUtf8(name)});
        g_variant_iter_free(events);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        // An unknown id does not stop the group: it is listed in the reply and the remaining
        // events are still delivered.
        for (const auto &[eventId, eventName] : std::as_const(asked)) {
            if (!event(eventId, eventName))
                g_variant_builder_add(&errors, "i", eventId);
        }
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    }
    if (method == QLatin1StringView("AboutToShow")) {
        gint32 id = 0;
        g_variant_get(parameters, "(i)", &id);
        // Checked here because aboutToShow() answers false both for an unknown id and for an item
        // with nothing new.
        if (!m_entries.contains(id))
            return returnError(invocation, "No such item");
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", aboutToShow(id)));
    }
    if (method == QLatin1StringView("AboutToShowGroup")) {
        GVariant *ids = nullptr;
        g_variant_get(parameters, "(@ai)", &ids);
        const QList<int> asked = idsOf(ids);
        g_variant_unref(ids);
        GVariantBuilder updates;
        GVariantBuilder errors;
        g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        // Each id is checked when its turn comes, not beforehand: the handler run for id 0 may
        // replace the layout, and an id that is gone by then is reported as an error.
        for (const int id : asked) {
            if (!m_entries.contains(id))
                g_variant_builder_add(&errors, "i", id);
            else if (aboutToShow(id))
                g_variant_builder_add(&updates, "i", id);
        }
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", &updates, &errors));
    }
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "No method %s",
                                          method.toUtf8().constData());
}

} // namespace nimbrel
