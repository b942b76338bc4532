#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusPendingCall>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <expected>
#include <optional>

namespace nimbrel::test {

// One entry of a D-Bus menu layout: its id, its properties ("label", "toggle-state", ...) and its children.
struct DBusMenuItem
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuItem> children;

    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    int toggleState() const { return properties.value(QStringLiteral("toggle-state"), -1).toInt(); }
    bool enabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
};

// The process that owns a bus name on the session bus; -1 when no one does.
qint64 ownerPid(const QString &service);

// Plays the panel: owns org.kde.StatusNotifierWatcher on the session bus, says a host is there, records the
// items that register, and reads and clicks their menus over com.canonical.dbusmenu. It can also play a panel
// that is still starting (a watcher without a host yet) and one that goes away.
class StatusNotifierHost : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    explicit StatusNotifierHost(QDBusConnection bus);
    // False when the watcher's name or object could not be taken.
    bool start();
    // Gives the name and the object up again, as a panel that ends does.
    void stop();
    // Whether the watcher says a host is there (true unless set); setting it to true announces the host.
    void setHostRegistered(bool registered);

    bool isHostRegistered() const { return m_hostRegistered; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return m_items; }

    // The item's menu after AboutToShow(0), as the panel would draw it now; the menu's object path as Qt exports it
    // unless given.
    QList<DBusMenuItem> openMenu(const QString &service, const QString &menuPath = QStringLiteral("/MenuBar"));
    // The answer to AboutToShow(id): whether the item says the menu needs updating; none on an error.
    std::optional<bool> aboutToShow(const QString &service, int id = 0);
    // GetLayout(parent, depth, properties): the revision and the entry asked for; an error's message.
    std::expected<std::pair<uint, DBusMenuItem>, QString> layout(const QString &service, int parent, int depth,
                                                                 const QStringList &properties = {},
                                                                 const QString &menuPath = QStringLiteral("/MenuBar"));
    // The object path the item registered at: Qt's /StatusNotifierItem, or the path an item named in place of its
    // bus name.
    QString itemPath(const QString &service) const;
    // A property of the item itself (org.kde.StatusNotifierItem), as a panel reads it; invalid when unreadable.
    QVariant itemProperty(const QString &service, const QString &name);
    // The item's tooltip: its title, and its description on a line of its own when there is one.
    QString toolTip(const QString &service);
    // Tells the item that its menu was closed, as the panel does when the menu goes away.
    bool closeMenu(const QString &service);
    // Sends the "clicked" event for an item id.
    bool click(const QString &service, int id);
    // The same without waiting: the item answers once the chosen action is done, which may take a password typed
    // by an agent of this process, or an alert closed.
    QDBusPendingCall clickLater(const QString &service, int id);

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &serviceOrPath);
    void RegisterStatusNotifierHost(const QString &service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QDBusConnection m_bus;
    QStringList m_items;
    QHash<QString, QString> m_paths; // of items that named a path of their own
    bool m_hostRegistered = true;
};

} // namespace nimbrel::test
