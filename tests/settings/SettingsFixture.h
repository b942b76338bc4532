#pragma once

#include "application/settings/SettingsModel.h"
#include "application/shared/Alert.h"
#include "application/updates/Updater.h"
#include "core/SettingsStore.h"
#include "core/SpeedTest.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "tests/support/NewPreset.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/ScriptedDNSOverTLSClient.h"
#include "tests/support/ScriptedDNSQueryClient.h"
#include "tests/support/TestNetwork.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <cstring>

namespace nimbrel::test {

// Everything the settings window shares with the menu, in a temporary folder: the settings store, an in-memory
// network with three connections, an updater without a feed, the autostart folder, and a speed test whose queries
// end when the test says so.
struct SettingsFixture
{
    QTemporaryDir dir;
    TestNetwork net;
    ServiceID wifi = net.store.addService({ServiceID("wifi-uuid"), "Home Wi-Fi", "IEEE80211", "wlan0", true});
    ServiceID ethernet = net.store.addService({ServiceID("eth-uuid"), "Wired", "Ethernet", "", true});
    ServiceID vpn = net.store.addService({ServiceID("vpn-uuid"), "Office VPN", "VPN", "", false});
    SettingsStore store{dir.filePath("Nimbrel")};
    QSettings storedOptions{dir.filePath("updater.ini"), QSettings::IniFormat};
    RecordingAlerts alerts;
    std::unique_ptr<Updater> updater;
    QString autostart = dir.filePath("autostart");
    XdgAutostartLoginItem loginItem{autostart, "/usr/bin/Nimbrel"};
    ScriptedDNSQueryClient dnsClient;
    ScriptedDNSOverTLSClient tlsClient;
    SpeedTest speedTest{dnsClient, tlsClient, {QStringLiteral("nimbrel.test"), 5, std::chrono::seconds(2), 4}};

    SettingsFixture()
    {
        // No feed, whatever the build was configured with: nothing here ever reaches the network.
        storedOptions.setValue("updates/feedUrl", QString());
        updater = std::make_unique<Updater>(storedOptions, alerts);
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

    std::unique_ptr<SettingsModel> makeModel() { return makeModel(store); }
    std::unique_ptr<SettingsModel> makeModel(SettingsStore &on)
    {
        return std::make_unique<SettingsModel>(on, net.config, *updater, loginItem);
    }

    // A folder so deep that the path of its settings file is as long as the system accepts: that file can be
    // read and written, but no longer name beside it, neither the temporary file of a save nor the name an
    // unusable file is moved aside to. Root ignores permissions, so this stands in for a read-only folder.
    QString folderAtThePathLimit() const
    {
        const qsizetype wanted = PATH_MAX - 1 - qsizetype(std::strlen("/settings.json")) - dir.path().size();
        // Components of at most 200 characters, each after a slash.
        const qsizetype count = (wanted + 200) / 201;
        QString folder = dir.path();
        for (qsizetype i = 0, letters = wanted - count; i < count; ++i)
            folder += u'/' + QString(letters / count + (i < letters % count ? 1 : 0), u'd');
        QDir().mkpath(folder);
        return folder;
    }
    // Such a folder holding a settings file with these bytes: one that cannot be used stays where it is.
    QString unusableFileAtThePathLimit(const QByteArray &bytes) const
    {
        const QString folder = folderAtThePathLimit();
        QFile file(folder + "/settings.json");
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        return folder;
    }
};

} // namespace nimbrel::test
