#pragma once

#include "application/menu/MenuController.h"

#include <QSettings>

namespace nimbrel {

// The application's one long-lived object: it holds the menu controller and, once the event loop runs,
// puts the tray icon up and makes the old-rule offer.
class AppDelegate
{
public:
    AppDelegate(std::unique_ptr<MenuController> menuController, AlertPresenter &alerts, QSettings &defaults);

    // Called once the event loop runs: the tray icon first, so that it is there while the offer is shown.
    void applicationDidFinishLaunching();

    // Brings the settings window forward: what a second start of Nimbrel asks for.
    void showSettings();

private:
    std::unique_ptr<MenuController> m_menuController;
    AlertPresenter &m_alerts;
    QSettings &m_defaults;
};

} // namespace nimbrel
