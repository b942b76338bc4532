#pragma once

#include "core/PanelItem.h"
#include "platform/linux/GObjectPtr.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace nimbrel {

// A tray icon as panels that host StatusNotifierItems (org.kde.StatusNotifierItem) show it, on a GDBus connection
// whose calls are dispatched in the main context of the thread that started it. It takes a bus name of its own,
// registers with the panel's watcher, and registers again whenever a watcher appears (a panel that restarted).
class StatusNotifierItemServer
{
public:
    using Pixmap = PanelItem::Pixmap;

    struct Handlers
    {
        // The icon was clicked where the panel draws no menu itself: at that point on the screen (0, 0 when unknown).
        std::function<void(int x, int y)> activate;
        // The panel asks the item to show its menu itself, at that point.
        std::function<void(int x, int y)> contextMenu;
    };

    struct Identity
    {
        QString id;       // what a panel remembers the item by
        QString title;    // the application's name, for a panel's list of items
        QString menuPath; // where the item's D-Bus menu is exported
    };

    StatusNotifierItemServer(Identity identity, Handlers handlers);
    ~StatusNotifierItemServer();
    StatusNotifierItemServer(const StatusNotifierItemServer &) = delete;
    StatusNotifierItemServer &operator=(const StatusNotifierItemServer &) = delete;

    // Puts the item on the bus and registers it with the watcher whenever there is one; false when the object path
    // is taken.
    bool start(GDBusConnection *bus);

    // The icon by its name in the icon theme (empty: none), and its pictures for panels that take those.
    void setIcon(const QString &themeName, QList<Pixmap> pixmaps);
    // The tooltip: its title and, below it, a description (may be empty).
    void setToolTip(const QString &title, const QString &description);

    // The bus name the item registered under.
    QString serviceName() const { return m_serviceName; }

private:
    static void methodCall(GDBusConnection *bus, const gchar *sender, const gchar *path, const gchar *interface,
                           const gchar *method, GVariant *parameters, GDBusMethodInvocation *invocation, gpointer self);
    static GVariant *property(GDBusConnection *bus, const gchar *sender, const gchar *path, const gchar *interface,
                              const gchar *name, GError **error, gpointer self);
    static void watcherAppeared(GDBusConnection *bus, const gchar *name, const gchar *owner, gpointer self);
    static void nameAcquired(GDBusConnection *bus, const gchar *name, gpointer self);
    static void nameLost(GDBusConnection *bus, const gchar *name, gpointer self);
    // Watches for the watcher once the item's bus name is known.
    void settleName(GDBusConnection *bus, const QString &name);
    GVariant *property(const QByteArray &name) const;
    GVariant *pixmaps() const;
    void signal(const char *name);
    void registerWithWatcher();

    Identity m_identity;
    Handlers m_handlers;
    GDBusNodeInfo *m_node = nullptr;
    GObjectPtr<GDBusConnection> m_bus;
    guint m_registration = 0;
    guint m_ownership = 0;
    guint m_watch = 0;
    QString m_serviceName;
    QString m_iconName;
    QList<Pixmap> m_pixmaps;
    QString m_toolTipTitle;
    QString m_toolTipDescription;
};

} // namespace nimbrel
