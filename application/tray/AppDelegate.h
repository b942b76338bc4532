#pragma once

#include "application/menu/MenuController.h"
#include "application/tray/TrayAvailability.h"

#include <QSettings>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace nimbrel {

class NoTrayWindow;

// The application's one long-lived object: it holds the menu controller and, once the event loop runs, puts the
// tray icon up (or, while the desktop has no tray, a window that says so) and makes the old-rule offer. It follows
// the trays as they come and go (TrayPlan); when the icon's kind of tray is gone and only the other kind is there, it
// calls `restart`, which is to end the event loop and start Nimbrel anew, once no window of Nimbrel is open.
class AppDelegate
{
public:
    // How long only the other kind of tray must remain before Nimbrel starts anew.
    static constexpr std::chrono::milliseconds restartDelay{1500};

    // Makes the icon a panel draws where the desktop hosts StatusNotifierItems; null when it cannot, and Qt makes
    // the icon then.
    using PanelItemFactory = std::function<std::unique_ptr<PanelItem>()>;

    AppDelegate(std::unique_ptr<MenuController> menuController, std::unique_ptr<TrayAvailability> trays,
                PanelItemFactory makePanelItem, AlertPresenter &alerts, QSettings &storedOptions,
                std::function<void()> restart);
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
    void traysChanged(const TrayPlan::Trays &trays);
    void showNoTrayWindow();
    // Restarts now, or once the last open window has closed.
    void restartWhenIdle();

    std::unique_ptr<MenuController> m_menuController;
    std::unique_ptr<TrayAvailability> m_trays;
    PanelItemFactory m_makePanelItem;
    AlertPresenter &m_alerts;
    QSettings &m_storedOptions;
    std::function<void()> m_restart;
    QTimer m_restartDelay;
    std::unique_ptr<NoTrayWindow> m_noTrayWindow;
    TrayPlan::Icon m_icon = TrayPlan::Icon::none;
    bool m_answered = false;
    bool m_restartPending = false;
};

} // namespace nimbrel
