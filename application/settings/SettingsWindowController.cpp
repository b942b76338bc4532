#include "application/settings/SettingsWindowController.h"

#include "application/settings/SettingsModel.h"
#include "application/settings/SettingsView.h"
#include "core/NetworkConfig.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace nimbrel {

SettingsWindowController::SettingsWindowController(SettingsStore &store, NetworkConfig &network, Updater &updater,
                                                   LoginItem &loginItem, SpeedTest &speedTest,
                                                   CheckOptions *checkOptions)
    : m_store(store), m_network(network), m_updater(updater), m_loginItem(loginItem), m_speedTest(speedTest),
      m_checkOptions(checkOptions)
{}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::show()
{
    const bool first = !m_window;
    QScreen *screen = nullptr;
    if (first) {
        m_model = std::make_unique<SettingsModel>(m_store, m_network, m_updater, m_loginItem, m_checkOptions);
        m_window = std::make_unique<SettingsView>(*m_model, m_speedTest);
        m_window->setWindowTitle(SettingsView::tr("Nimbrel Settings"));
        m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
        m_window->resize(520, 420);
        QObject::connect(m_window.get(), &SettingsView::quitRequested, QCoreApplication::instance(),
                         &QCoreApplication::quit, Qt::QueuedConnection);
        // Centred once, on the screen where the person is working, and never larger than its free area; later
        // showings keep where they moved it.
        screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            m_window->fitInto(screen->availableGeometry());
    }
    m_model->setServices(m_network.services());
    // The system's resolver may have changed since the window was made.
    if (!first)
        m_model->setSupportsEncryption(m_network.supportsEncryption());
    m_model->refreshUpdateStatus();
    // The administrator's files may have changed since the window was made.
    if (!first)
        m_model->refreshManaged();

    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    // Only a shown window knows the frame around it: fitted again to take that into account.
    if (first && screen)
        m_window->fitInto(screen->availableGeometry());
    m_window->raise();
    m_window->activateWindow();
}

} // namespace nimbrel
