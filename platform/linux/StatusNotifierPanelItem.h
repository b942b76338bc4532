#pragma once

#include "core/PanelItem.h"
#include "platform/linux/DBusMenuServer.h"
#include "platform/linux/StatusNotifierItemServer.h"

#include <expected>
#include <memory>

namespace nimbrel {

// The panel's tray icon on a Linux desktop: a StatusNotifierItem on the session bus, with its menu exported at
// /MenuBar over the D-Bus menu protocol. Both are served in the thread's main context, which Qt's event loop runs.
class StatusNotifierPanelItem final : public PanelItem
{
public:
    // Puts the item on the session bus; an error when there is no session bus or the item's paths are taken.
    static std::expected<std::unique_ptr<StatusNotifierPanelItem>, QString> start(const QString &id,
                                                                                  const QString &title);

    void setHandlers(Handlers handlers) override { m_handlers = std::move(handlers); }
    void setMenu(QList<PanelMenuEntry> entries) override { m_menu.setLayout(std::move(entries)); }
    void setIcon(const QString &themeName, QList<Pixmap> pixmaps) override;
    void setToolTip(const QString &title, const QString &description) override;

    // The bus name the item registered under.
    QString serviceName() const { return m_item.serviceName(); }

private:
    StatusNotifierPanelItem(const QString &id, const QString &title);

    Handlers m_handlers;
    DBusMenuServer m_menu;
    StatusNotifierItemServer m_item;
};

} // namespace nimbrel
