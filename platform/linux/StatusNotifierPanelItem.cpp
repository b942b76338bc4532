/*
 * Joins a D-Bus menu server and a tray icon server into one panel item on a shared session bus
 * connection. The constructor only wires callbacks. start() then connects, exports the menu and
 * puts the icon on the bus, and hands out an object only when all three worked. Later, panel
 * events run through the lambdas to the handlers set at that moment, while icon and tooltip
 * changes go straight to the icon server.
 */
#include "platform/linux/StatusNotifierPanelItem.h"

namespace nimbrel {

namespace {

constexpr auto menuPath = "/MenuBar";

} // namespace

StatusNotifierPanelItem::StatusNotifierPanelItem(const QString &id, const QString &title)
    : m_menu({[this] {
                  // The handlers are looked up at call time, so setHandlers() may come after
                  // start(). Each is tested first, because calling an empty std::function throws.
                  if (m_handlers.menuAboutToShow)
                      m_handlers.menuAboutToShow();
              },
              [this](int id) {
                  if (m_handlers.chosen)
                      m_handlers.chosen(id);
              },
              [this] {
                  if (m_handlers.menuClosed)
                      m_handlers.menuClosed();
              }}),
      m_item({id, title, QString::fromLatin1(menuPath)}, {[this](int x, int y) {
                                                              if (m_handlers.activated)
                                                                  m_handlers.activated(x, y);
                                                          },
                                                          [this](int x, int y) {
                                                              // A request for the context menu ends in the same
                                                              // handler as a click.
                                                              if (m_handlers.activated)
                                                                  m_handlers.activated(x, y);
                                                          }})
{}

std::expected<std::unique_ptr<StatusNotifierPanelItem>, QString> StatusNotifierPanelItem::start(const QString &id,
                                                                                                const QString &title)
{
    GErrorPtr error;
    const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!bus)
        return std::unexpected(error.message());
    std::unique_ptr<StatusNotifierPanelItem> item(new StatusNotifierPanelItem(id, title));
    // The menu is exported before the icon registers, so a panel that learns the menu's path finds
    // it there.
    if (const auto exported = item->m_menu.exportOn(bus.get(), QString::fromLatin1(menuPath)); !exported)
        return std::unexpected(exported.error());
    if (!item->m_item.start(bus.get()))
        return std::unexpected(QStringLiteral("the tray icon's object path is taken"));
    return item;
}

void StatusNotifierPanelItem::setIcon(const QString &themeName, QList<Pixmap> pixmaps)
{
    m_item.setIcon(themeName, std::move(pixmaps));
}

void StatusNotifierPanelItem::setToolTip(const QString &title, const QString &description)
{
    m_item.setToolTip(title, description);
}

} // namespace nimbrel
