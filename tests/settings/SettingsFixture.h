#pragma once

#include "application/Alert.h"
#include "application/settings/SettingsModel.h"
#include "application/updates/Updater.h"
#include "core/SettingsStore.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/TestNetwork.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace nimbrel::test {

// Everything the settings window shares with the menu, in a temporary folder: the settings store, an in-memory
// network with three connections, an updater without a feed, and the autostart folder.
struct SettingsFixture
{
    QTemporaryDir dir;
    TestNetwork net;
    ServiceID wifi = net.store.addService({ServiceID("wifi-uuid"), "Home Wi-Fi", "IEEE80211", "wlan0", true});
    ServiceID ethernet = net.store.addService({ServiceID("eth-uuid"), "Wired", "Ethernet", "", true});
    ServiceID vpn = net.store.addService({ServiceID("vpn-uuid"), "Office VPN", "VPN", "", false});
    SettingsStore store{dir.filePath("Nimbrel")};
    QSettings updaterSettings{dir.filePath("updater.ini"), QSettings::IniFormat};
    RecordingAlerts alerts;
    std::unique_ptr<Updater> updater;
    QString autostart = dir.filePath("autostart");
    XdgAutostartLoginItem loginItem{autostart, "/usr/bin/Nimbrel"};

    SettingsFixture()
    {
        // No feed, whatever the build was configured with: nothing here ever reaches the network.
        updaterSettings.setValue("updates/feedUrl", QString());
        updater = std::make_unique<Updater>(updaterSettings, alerts);
    }

    QString settingsFile() const { return store.directory() + "/settings.json"; }
    bool settingsFileExists() const { return QFile::exists(settingsFile()); }
    // Lets a test see whether the next step writes the file.
    void forgetSettingsFile() const { QFile::remove(settingsFile()); }
    AppSettings onDisk() const { return store.load(); }

    void writeSettings(const AppSettings &settings) const
    {
        const auto saved = store.save(settings);
        if (!saved)
            QFAIL(qPrintable(saved.error()));
    }
    void writeDocument(const QByteArray &json) const
    {
        QDir().mkpath(store.directory());
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    std::unique_ptr<SettingsModel> makeModel()
    {
        return std::make_unique<SettingsModel>(store, net.config, *updater, loginItem);
    }
};

inline DNSPreset preset(const QString &name, const QStringList &servers)
{
    return DNSPreset{QUuid::createUuid(), name, servers};
}

} // namespace nimbrel::test
