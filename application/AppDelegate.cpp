#include "application/AppDelegate.h"

#include "application/LeftoverRule.h"

namespace nimbrel {

AppDelegate::AppDelegate(std::unique_ptr<MenuController> menuController, AlertPresenter &alerts, QSettings &defaults)
    : m_menuController(std::move(menuController)), m_alerts(alerts), m_defaults(defaults)
{}

void AppDelegate::applicationDidFinishLaunching()
{
    m_menuController->attach();
    LeftoverRule::offerRemovalIfPresent(m_alerts, m_defaults);
}

void AppDelegate::showSettings()
{
    m_menuController->openSettings();
}

} // namespace nimbrel
