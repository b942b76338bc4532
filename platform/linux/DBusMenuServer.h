#pragma once

#include "core/PanelMenuEntry.h"
#include "platform/linux/GObjectPtr.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <expected>
#include <functional>
#include <map>

namespace nimbrel {

// Exports a menu over the D-Bus menu protocol (com.canonical.dbusmenu, version 3) for a panel to draw, on a GDBus
// connection whose calls are dispatched in the main context of the thread that exported it.
//
// A panel asks for the layout at every opening: the answer for the whole menu is kept, built once per revision,
// and an item carries only the properties that differ from the protocol's defaults. A layout that equals the last one
// is no new revision, so AboutToShow can say that nothing needs updating.
class DBusMenuServer
{
public:
    struct Handlers
    {
        // The menu is about to be shown: the handler brings it up to date (setLayout) before the panel is answered.
        std::function<void()> aboutToShow;
        // An enabled item was chosen; answered once the handler returns.
        std::function<void(int id)> clicked;
        // The panel closed the menu.
        std::function<void()> closed;
    };

    explicit DBusMenuServer(Handlers handlers);
    ~DBusMenuServer();
    DBusMenuServer(const DBusMenuServer &) = delete;
    DBusMenuServer &operator=(const DBusMenuServer &) = delete;

    // Puts the menu on the bus at the path; an error when the path is taken.
    std::expected<void, QString> exportOn(GDBusConnection *bus, const QString &path);

    // The menu's items: the root's children. A layout other than the last one is a new revision, announced with
    // LayoutUpdated.
    void setLayout(QList<PanelMenuEntry> items);
    quint32 revision() const { return m_revision; }

private:
    static void methodCall(GDBusConnection *bus, const gchar *sender, const gchar *path, const gchar *interface,
                           const gchar *method, GVariant *parameters, GDBusMethodInvocation *invocation, gpointer self);
    static GVariant *property(GDBusConnection *bus, const gchar *sender, const gchar *path, const gchar *interface,
                              const gchar *name, GError **error, gpointer self);
    void call(const QString &method, GVariant *parameters, GDBusMethodInvocation *invocation);
    // The answer to GetLayout(parent, depth, names); null for an unknown parent.
    GVariant *layout(int parent, int depth, const QStringList &names);
    // Whether the item is there and may be chosen; runs the handler for a click.
    bool event(int id, const QString &name);
    bool aboutToShow(int id);
    void index(const PanelMenuEntry &entry);

    Handlers m_handlers;
    GDBusNodeInfo *m_node = nullptr;
    GObjectPtr<GDBusConnection> m_bus;
    QString m_path;
    guint m_registration = 0;
    PanelMenuEntry m_root;
    QHash<int, const PanelMenuEntry *> m_entries; // every item of m_root's tree by id, the root included
    quint32 m_revision = 1;
    QSet<int> m_opened;
    // The answers of this revision to the GetLayout calls panels make, by their arguments.
    std::map<QString, GVariantPtr> m_answers;
};

} // namespace nimbrel
