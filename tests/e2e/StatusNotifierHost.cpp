/*
 * Acts as a StatusNotifierItem watcher on the bus and as a client of the menus and properties that
 * items export. After start(), items call in through RegisterStatusNotifierItem(), which fills
 * m_items and m_paths; itemProperty(), and toolTip() through it, use m_paths by way of itemPath()
 * to find the object to ask. The menu calls need just the connection and a service name, so they
 * also work on a host that was never started. Calls to an item block until it replies or fails,
 * except in clickLater().
 */
#include "StatusNotifierHost.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDateTime>

namespace nimbrel::test {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// Layout entries arrive as (ia{sv}av): the children are variants that hold the same structure again.
void readItem(const QDBusArgument &argument, DBusMenuItem &item)
{
    // Reading moves a cursor through the argument, so the order must be that of the wire: id,
    // properties, then children.
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        // Qt hands over a structure inside a variant as another QDBusArgument, which the recursion
        // reads with a cursor of its own; an entry with an empty array ends it.
        argument >> child;
        DBusMenuItem childItem;
        readItem(child.variant().value<QDBusArgument>(), childItem);
        item.children.append(childItem);
    }
    argument.endArray();
    argument.endStructure();
}

} // namespace

qint64 ownerPid(const QString &service)
{
    // A name without an owner gives an error reply, hence the validity check. Widening the uint to
    // qint64 keeps -1 apart from every pid.
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(service);
    return pid.isValid() ? qint64(pid.value()) : -1;
}

StatusNotifierHost::StatusNotifierHost(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool StatusNotifierHost::start()
{
    // The object comes first, so that whoever sees the name appear finds the watcher behind it;
    // when the path is taken, the name is not requested at all.
    return m_bus.registerObject(watcherPath, this,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                    QDBusConnection::ExportAllSignals) &&
           m_bus.registerService(watcherService);
}

void StatusNotifierHost::stop()
{
    // The reverse order of start(): the name must not outlive the object it leads to.
    m_bus.unregisterService(watcherService);
    m_bus.unregisterObject(watcherPath);
}

void StatusNotifierHost::setHostRegistered(bool registered)
{
    // Set before the signal, so that an item that reads IsStatusNotifierHostRegistered in response
    // gets the new value. A change to false sends no signal.
    m_hostRegistered = registered;
    if (registered)
        Q_EMIT StatusNotifierHostRegistered();
}

// message() describes the caller only while a D-Bus call is being handled. If ":1.42" passes
// "/Custom/Item", the service recorded is ":1.42" and m_paths maps it to that path; a bus name is
// recorded as it is.
void StatusNotifierHost::RegisterStatusNotifierItem(const QString &serviceOrPath)
{
    // Items name either their bus name or an object path on the caller's connection.
    const QString service = serviceOrPath.startsWith(u'/') ? message().service() : serviceOrPath;
    if (serviceOrPath.startsWith(u'/'))
        m_paths.insert(service, serviceOrPath);
    m_items.append(service);
    Q_EMIT StatusNotifierItemRegistered(service);
}

void StatusNotifierHost::RegisterStatusNotifierHost(const QString &)
{
    // Just repeats the signal; the property still follows m_hostRegistered, which
    // setHostRegistered() controls.
    Q_EMIT StatusNotifierHostRegistered();
}

QString StatusNotifierHost::itemPath(const QString &service) const
{
    return m_paths.value(service, QStringLiteral("/StatusNotifierItem"));
}

QList<DBusMenuItem> StatusNotifierHost::openMenu(const QString &service, const QString &menuPath)
{
    QDBusMessage aboutToShow =
        QDBusMessage::createMethodCall(service, menuPath, menuInterface, QStringLiteral("AboutToShow"));
    // Id 0 is the menu's root. The reply is not looked at: the call gives the item the chance to
    // update its menu before the layout is read.
    aboutToShow << 0;
    m_bus.call(aboutToShow);
    // Depth -1 asks for the whole tree and the empty list for all properties. The root itself is
    // dropped, and an error gives an empty list just as an empty menu does.
    const auto root = layout(service, 0, -1, {}, menuPath);
    return root ? root->second.children : QList<DBusMenuItem>();
}

std::optional<bool> StatusNotifierHost::aboutToShow(const QString &service, int id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"), menuInterface,
                                                       QStringLiteral("AboutToShow"));
    call << id;
    const QDBusMessage reply = m_bus.call(call);
    // An error must stay distinct from false, which is a valid answer meaning that no update is
    // needed.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().toBool();
}

std::expected<std::pair<uint, DBusMenuItem>, QString> StatusNotifierHost::layout(const QString &service, int parent,
                                                                                 int depth,
                                                                                 const QStringList &properties,
                                                                                 const QString &menuPath)
{
    QDBusMessage getLayout =
        QDBusMessage::createMethodCall(service, menuPath, menuInterface, QStringLiteral("GetLayout"));
    getLayout << parent << depth << properties;
    const QDBusMessage reply = m_bus.call(getLayout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return std::unexpected(reply.errorMessage());
    DBusMenuItem root;
    // The reply holds the revision first and the root entry second.
    readItem(reply.arguments().at(1).value<QDBusArgument>(), root);
    return std::pair{reply.arguments().at(0).toUInt(), root};
}

QVariant StatusNotifierHost::itemProperty(const QString &service, const QString &name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, itemPath(service), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply = m_bus.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its result in a variant, removed here. A structured value such as the tooltip is
    // still a QDBusArgument afterwards and has to be read field by field.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QString StatusNotifierHost::toolTip(const QString &service)
{
    // (sa(iiay)ss): icon name, icon pixmaps, title, description.
    const QVariant value = itemProperty(service, QStringLiteral("ToolTip"));
    // A failed read arrives as an invalid QVariant, which ends here as an empty text.
    if (!value.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString icon;
    QString title;
    QString description;
    argument.beginStructure();
    argument >> icon;
    argument.beginArray();
    // The pixmaps are not used but must be read through, because the title and description come
    // after them.
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title >> description;
    argument.endStructure();
    return description.isEmpty() ? title : title + u'\n' + description;
}

namespace {

QDBusMessage menuEvent(const QString &service, int id, const QString &name)
{
    QDBusMessage event =
        QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"), menuInterface, QStringLiteral("Event"));
    // The types form the signature of Event, isvu: without the QDBusVariant the data would travel
    // as a plain int, and the time has to be an unsigned 32-bit number.
    event << id << name << QVariant::fromValue(QDBusVariant(0)) << uint(QDateTime::currentSecsSinceEpoch());
    return event;
}

QDBusMessage clickEvent(const QString &service, int id)
{
    return menuEvent(service, id, QStringLiteral("clicked"));
}

} // namespace

bool StatusNotifierHost::closeMenu(const QString &service)
{
    // The event goes to the root, id 0. True means that the item answered without an error.
    return m_bus.call(menuEvent(service, 0, QStringLiteral("closed"))).type() == QDBusMessage::ReplyMessage;
}

bool StatusNotifierHost::click(const QString &service, int id)
{
    return m_bus.call(clickEvent(service, id)).type() == QDBusMessage::ReplyMessage;
}

QDBusPendingCall StatusNotifierHost::clickLater(const QString &service, int id)
{
    // Returns at once, so this thread's event loop can go on serving other requests until the
    // reply comes.
    return m_bus.asyncCall(clickEvent(service, id));
}

} // namespace nimbrel::test
