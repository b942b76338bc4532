#pragma once

#include "BenchSettings.h"
#include "application/menu/MenuController.h"
#include "core/NetworkConfig.h"
#include "core/SettingsStore.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <expected>

namespace nimbrel::bench {

// The tray menu as the application builds it, against the NetworkManager that DBUS_SYSTEM_BUS_ADDRESS names,
// with a settings file of its own: 20 presets, the first 10 profiles shown. Shared by bench_menu and
// soak_menu; `network` is a second gateway for what the menu itself does not offer.
struct MenuRig
{
    explicit MenuRig(AlertPresenter &alerts)
        : loginItem(folder.filePath(QStringLiteral("autostart")), QCoreApplication::applicationFilePath()),
          storedOptions(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat),
          controller(
              folder.path(), authority, [this]() -> NetworkStore & { return store; },
              std::make_unique<Updater>(storedOptions, alerts), alerts, loginItem, speedTest),
          holder(authority), network(store, holder)
    {}

    // Reads the profiles and writes the settings file; the error says what is missing.
    std::expected<void, QString> prepare()
    {
        services = network.services();
        if (services.size() < 10) {
            return std::unexpected(QStringLiteral("NetworkManager lists %1 profiles; start the sandbox with "
                                                  "--profiles 40")
                                       .arg(services.size()));
        }
        const AppSettings settings = menuSettings(services, 10);
        if (const auto saved = SettingsStore(folder.path()).save(settings); !saved)
            return std::unexpected(saved.error());
        controller.attach();
        return {};
    }

    // The active wired profile that switches go to.
    std::optional<NetworkServiceInfo> wiredAuto() const
    {
        for (const NetworkServiceInfo &service : services) {
            if (service.name == QLatin1StringView("Wired Auto"))
                return service;
        }
        return std::nullopt;
    }

    QTemporaryDir folder;
    NetworkManagerStore store;
    PolkitAuthorityBackend authority;
    XdgAutostartLoginItem loginItem;
    QSettings storedOptions;
    // Never started here: the menu only needs one to hand to the settings window.
    AresDNSQueryClient dnsClient;
    SpeedTest speedTest{dnsClient};
    MenuController controller;
    AuthorizationHolder holder;
    NetworkConfig network;
    QList<NetworkServiceInfo> services;
};

} // namespace nimbrel::bench
