#pragma once

#include "application/menu/MenuController.h"
#include "application/tray/TrayAvailability.h"

#include <QSettings>
#include <memory>

namespace nimbrel {

class NoTrayWindow;

// The application's one long-lived object: it holds the menu controller and, once the event loop runs, puts the
// tray icon up (or, while the desktop has no tray, a window that says so) and makes the old-rule offer.
class AppDelegate
{
public:
    AppDelegate(std::unique_ptr<MenuController> menuController, std::unique_ptr<TrayAvailability> trays,
                AlertPresenter &alerts, QSettings &defaults);
    ~AppDelegate();
    AppDelegate(const AppDelegate &) = delete;
    AppDelegate &operator=(const AppDelegate &) = delete;

    // Called once the event loop runs: asks whether there is a tray. The first answer puts up the icon or the
    // no-tray window, and then makes the offer, so that one of them is there while it is shown.
    void applicationDidFinishLaunching();

    // Brings the settings window forward: what a second start of Nimbrel asks for.
    void showSettings();

    // The window shown while there is no tray; null when there is one, or before the first answer.
    NoTrayWindow *noTrayWindow() const { return m_noTrayWindow.get(); }

private:
    void trayStateChanged(TrayAvailability::State state);

    std::unique_ptr<MenuController> m_menuController;
    std::unique_ptr<TrayAvailability> m_trays;
    AlertPresenter &m_alerts;
    QSettings &m_defaults;
    std::unique_ptr<NoTrayWindow> m_noTrayWindow;
    bool m_answered = false;
};

} // namespace nimbrel
