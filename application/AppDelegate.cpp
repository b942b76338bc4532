#include "application/AppDelegate.h"

#include "application/LeftoverRule.h"
#include "application/tray/NoTrayWindow.h"

namespace nimbrel {

AppDelegate::AppDelegate(std::unique_ptr<MenuController> menuController, std::unique_ptr<TrayAvailability> trays,
                         AlertPresenter &alerts, QSettings &defaults)
    : m_menuController(std::move(menuController)), m_trays(std::move(trays)), m_alerts(alerts), m_defaults(defaults)
{}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    QObject::connect(m_trays.get(), &TrayAvailability::stateChanged, m_trays.get(),
                     [this](TrayAvailability::State state) { trayStateChanged(state); });
    m_trays->start();
}

void AppDelegate::trayStateChanged(TrayAvailability::State state)
{
    if (state == TrayAvailability::State::present && !m_menuController->statusItem()) {
        m_menuController->attach();
        m_noTrayWindow.reset();
    } else if (state == TrayAvailability::State::absent && !m_answered) {
        // Only at start: a tray that goes later takes Nimbrel's icon along, and Qt puts it back when one returns.
        m_noTrayWindow = std::make_unique<NoTrayWindow>();
        QObject::connect(m_noTrayWindow.get(), &NoTrayWindow::settingsRequested, m_menuController.get(),
                         &MenuController::openSettings);
        QObject::connect(m_noTrayWindow.get(), &NoTrayWindow::quitRequested, m_menuController.get(),
                         &MenuController::quit, Qt::QueuedConnection);
        m_noTrayWindow->present();
    }
    if (state != TrayAvailability::State::unknown && !m_answered) {
        m_answered = true;
        LeftoverRule::offerRemovalIfPresent(m_alerts, m_defaults);
    }
}

void AppDelegate::showSettings()
{
    m_menuController->openSettings();
}

} // namespace nimbrel
