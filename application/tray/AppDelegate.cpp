/*
 * Keeps the tray icon, the no-tray window and the restart in step with the desktop's trays. Each
 * change of trays goes to TrayPlan::next together with m_icon, the kind of icon made so far, and
 * the returned step says what to do. A restart passes two gates, a delay and the closing of open
 * windows, and the plan is asked again after each wait.
 */
#include "application/tray/AppDelegate.h"

#include "application/tray/LeftoverRule.h"
#include "application/tray/NoTrayWindow.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace nimbrel {

AppDelegate::AppDelegate(std::unique_ptr<MenuController> menuController, std::unique_ptr<TrayAvailability> trays,
                         PanelItemFactory makePanelItem, AlertPresenter &alerts, QSettings &storedOptions,
                         std::function<void()> restart)
    : m_menuController(std::move(menuController)), m_trays(std::move(trays)), m_makePanelItem(std::move(makePanelItem)),
      m_alerts(alerts), m_storedOptions(storedOptions), m_restart(std::move(restart))
{
    m_restartDelay.setSingleShot(true);
    m_restartDelay.setInterval(restartDelay);
    // The trays may have changed during the delay, so the plan must still ask for a restart.
    // m_trays is the context object because this class is no QObject; the connection ends with it.
    QObject::connect(&m_restartDelay, &QTimer::timeout, m_trays.get(), [this] {
        if (TrayPlan::next(m_trays->trays(), m_icon).icon == TrayPlan::IconStep::restart)
            restartWhenIdle();
    });
}

// Defined here, where NoTrayWindow is a complete type, as its unique_ptr needs that to delete it.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // Connected before start(), so that an answer given from within that call is not missed.
    QObject::connect(m_trays.get(), &TrayAvailability::traysChanged, m_trays.get(),
                     [this](const TrayPlan::Trays &trays) { traysChanged(trays); });
    m_trays->start();
}

void AppDelegate::traysChanged(const TrayPlan::Trays &trays)
{
    const TrayPlan::Step step = TrayPlan::next(trays, m_icon);
    // Without a value for the window, everything stays as it is, and the change does not count as
    // the first answer.
    if (!step.window)
        return;
    switch (step.icon) {
    case TrayPlan::IconStep::keep:
        break;
    case TrayPlan::IconStep::make:
        // m_icon must be recorded, since later plans compare the trays with it. An empty factory
        // is tested for because calling it would throw.
        m_icon = m_trays->kindMadeNow();
        m_menuController->attach(m_icon == TrayPlan::Icon::statusNotifier && m_makePanelItem ? m_makePanelItem()
                                                                                             : nullptr);
        break;
    case TrayPlan::IconStep::restart:
        // A panel that ends takes both its kinds of tray along, one a moment after the other.
        if (!m_restartDelay.isActive())
            m_restartDelay.start();
        break;
    }
    // Any other step calls the restart off: a tray that returns 1 s into the 1.5 s delay keeps the
    // running icon.
    if (step.icon != TrayPlan::IconStep::restart)
        m_restartDelay.stop();
    if (*step.window && !m_noTrayWindow)
        showNoTrayWindow();
    else if (!*step.window)
        m_noTrayWindow.reset();
    // The flag is set before the offer, because an alert can run its own event loop, and a tray
    // change arriving there would make the offer a second time.
    if (!m_answered) {
        m_answered = true;
        LeftoverRule::offerRemovalIfPresent(m_alerts, m_storedOptions);
    }
}

void AppDelegate::showNoTrayWindow()
{
    m_noTrayWindow = std::make_unique<NoTrayWindow>();
    QObject::connect(m_noTrayWindow.get(), &NoTrayWindow::settingsRequested, m_menuController.get(),
                     &MenuController::openSettings);
    // Queued, so that quit runs from the event loop after the window has finished sending its
    // signal.
    QObject::connect(m_noTrayWindow.get(), &NoTrayWindow::quitRequested, m_menuController.get(), &MenuController::quit,
                     Qt::QueuedConnection);
    m_noTrayWindow->present();
}

void AppDelegate::restartWhenIdle()
{
    // An open window may hold what the person is typing; the icon waits for it to close.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The no-tray window is left out, or it would itself hold up the restart while it is shown.
    const bool windowOpen = std::ranges::any_of(
        windows, [this](const QWidget *window) { return window->isVisible() && window != m_noTrayWindow.get(); });
    if (!windowOpen) {
        m_restart();
        return;
    }
    // One connection is enough; a second would call m_restart twice for the same closing. The flag
    // is never reset, as the connection stays and asks the plan at each later closing.
    if (m_restartPending)
        return;
    m_restartPending = true;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, m_trays.get(), [this] {
        // The trays may have turned back meanwhile.
        if (TrayPlan::next(m_trays->trays(), m_icon).icon == TrayPlan::IconStep::restart)
            m_restart();
    });
}

void AppDelegate::showSettings()
{
    m_menuController->openSettings();
}

} // namespace nimbrel
