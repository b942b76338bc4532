#pragma once

#include <memory>

class QWidget;

namespace nimbrel {

class CheckOptions;
class LoginItem;
class NetworkConfig;
class SettingsModel;
class SettingsStore;
class SettingsView;
class SpeedTest;
class Updater;

// Builds the settings window once, on the first show(), and brings it back on every later one. Closing the
// window only hides it: the window, its model and whatever the rows hold stay until the controller goes. The
// shared objects must outlive the controller.
class SettingsWindowController
{
public:
    SettingsWindowController(SettingsStore &store, NetworkConfig &network, Updater &updater, LoginItem &loginItem,
                             SpeedTest &speedTest, CheckOptions *checkOptions = nullptr);
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController &) = delete;
    SettingsWindowController &operator=(const SettingsWindowController &) = delete;

    // The first call makes the model (which loads the settings) and the window, centred on the screen. Every
    // call lists the services again, reads the date of the last update check again, and raises and activates
    // the window; later calls read again whether encryption is supported.
    void show();

    SettingsModel *model() const { return m_model.get(); }
    SettingsView *window() const { return m_window.get(); }

private:
    SettingsStore &m_store;
    NetworkConfig &m_network;
    Updater &m_updater;
    LoginItem &m_loginItem;
    SpeedTest &m_speedTest;
    CheckOptions *m_checkOptions;
    // The window goes first: its views refer to the model.
    std::unique_ptr<SettingsModel> m_model;
    std::unique_ptr<SettingsView> m_window;
};

} // namespace nimbrel
