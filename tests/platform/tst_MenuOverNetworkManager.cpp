#include "application/menu/MenuController.h"
#include "platform/linux/NetworkManagerStore.h"
#include "tests/support/ManagedFolder.h"
#include "tests/support/MenuLines.h"
#include "tests/support/OfflineUpdater.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ScriptedAuthority.h"
#include "tests/support/ScriptedDNSQueryClient.h"
#include "tests/support/UnusedLoginItem.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace nimbrel;
using nimbrel::test::offlineUpdater;
using nimbrel::test::Sandbox;
using nimbrel::test::titles;
using nimbrel::test::UnusedLoginItem;

namespace {

// The texts of the rendered menu's top level.
QStringList shown(const MenuController &controller)
{
    QStringList texts;
    for (const QAction *action : controller.menu()->actions())
        texts.append(action->text());
    return texts;
}

// Lets the controller's event handlers run for a while, as a tray that waits between openings does.
void idle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A tray's menu controller over the sandbox's NetworkManager, with a settings folder of its own.
struct Tray
{
    QTemporaryDir dir;
    NetworkManagerStore store;
    test::ScriptedAuthority authority;
    test::RecordingAlerts alerts;
    UnusedLoginItem loginItem;
    QSettings storedOptions{dir.filePath("updater.ini"), QSettings::IniFormat};
    test::ScriptedDNSQueryClient dnsClient;
    SpeedTest speedTest{dnsClient};
    MenuController controller{dir.filePath("settings"),
                              authority,
                              [this]() -> NetworkStore & { return store; },
                              offlineUpdater(storedOptions, alerts),
                              alerts,
                              loginItem,
                              speedTest};
};

} // namespace

// The running menu over the sandbox's NetworkManager while that stops and starts again.
class TestMenuOverNetworkManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void followsNetworkManagerAwayAndBack();
    void openingShowsChangesMadeByOthers();

private:
    std::optional<Sandbox> m_sandbox;
};

void TestMenuOverNetworkManager::init()
{
    std::expected<Sandbox, QString> sandbox = Sandbox::attach();
    QVERIFY2(sandbox, qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    QVERIFY(m_sandbox->run({"reset"}));
}

void TestMenuOverNetworkManager::cleanup()
{
    if (m_sandbox)
        QVERIFY(m_sandbox->run({"reset"}));
}

void TestMenuOverNetworkManager::followsNetworkManagerAwayAndBack()
{
    Tray tray;
    MenuController &controller = tray.controller;

    const QString wired = QStringLiteral("Wired Manual  \u00b7  9.9.9.9, 149.112.112.112");
    QTRY_VERIFY(titles(controller.describeMenu()).contains(wired));

    QVERIFY(m_sandbox->run({"stop-nm"}));
    QTRY_COMPARE(titles(controller.describeMenu()).at(2), "NetworkManager is not running.");
    QVERIFY(!titles(controller.describeMenu()).contains("No network services selected"));

    QVERIFY(m_sandbox->run({"start-nm"}));
    QTRY_VERIFY_WITH_TIMEOUT(titles(controller.describeMenu()).contains(wired), 30000);

    // And a switch goes through again.
    std::optional<PresetSelection> automatic;
    bool underWired = false;
    for (const MenuLine &line : controller.describeMenu()) {
        if (line.kind == MenuLine::Kind::separator)
            underWired = false;
        else if (line.title == wired)
            underWired = true;
        else if (underWired && line.title.trimmed() == "Automatic (DHCP)")
            automatic = line.selection;
    }
    QVERIFY(automatic);
    controller.selectPreset(*automatic);
    QVERIFY(tray.alerts.shown.isEmpty());
    const std::expected<QString, QString> dns =
        m_sandbox->nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Manual"});
    QVERIFY(dns);
    QCOMPARE(*dns, "");
}

// An opening that finds nothing changed reads nothing; what another program changed in NetworkManager or in the
// settings file still shows at the next opening.
void TestMenuOverNetworkManager::openingShowsChangesMadeByOthers()
{
    Tray tray;
    MenuController &controller = tray.controller;
    QTemporaryDir &dir = tray.dir;
    // The settings file as another program writes it: a new file put in place of the old one.
    QVERIFY(QDir().mkpath(dir.filePath("settings")));
    const auto writeSettings = [&dir](const QByteArray &presetName) {
        QFile file(dir.filePath("settings/settings.json.new"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(R"({"version": 2, "presets": [{"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": ")" +
                   presetName + R"(", "servers": ["10.0.0.53"]}]})");
        file.close();
        return ::rename(qPrintable(file.fileName()), qPrintable(dir.filePath("settings/settings.json"))) == 0;
    };
    QVERIFY(writeSettings("Inside"));
    controller.attach();

    const auto opened = [&controller] {
        controller.menuWillOpen();
        return shown(controller);
    };
    QTRY_VERIFY(opened().contains("Wired Manual  \u00b7  9.9.9.9, 149.112.112.112"));
    // Long enough for every count and stamp to settle: from here on an opening that finds nothing changed reads
    // nothing.
    idle(2500);
    QVERIFY(opened().contains("Wired Manual  \u00b7  9.9.9.9, 149.112.112.112"));

    QVERIFY(m_sandbox->nmcli({"connection", "modify", "Wired Manual", "ipv4.dns", "1.1.1.1"}));
    QTRY_VERIFY(opened().contains("Wired Manual  \u00b7  1.1.1.1"));
    idle(2500);
    QVERIFY(m_sandbox->nmcli({"connection", "modify", "Wired Manual", "ipv4.dns", "8.8.8.8"}));
    QTRY_VERIFY(opened().contains("Wired Manual  \u00b7  8.8.8.8"));

    idle(2500);
    QVERIFY(opened().contains("    Inside"));
    QVERIFY(writeSettings("Outside"));
    QVERIFY(opened().contains("    Outside"));

    // So do the presets an administrator puts in the system's folder, and their removal.
    idle(2500);
    {
        const test::ManagedFolder system;
        QVERIFY(opened().contains("    Office"));
        idle(2500);
        QVERIFY(QFile::remove(system.path("Nimbrel/presets.json")));
        QVERIFY(!opened().contains("    Office"));
    }
}

QTEST_MAIN(TestMenuOverNetworkManager)
#include "tst_MenuOverNetworkManager.moc"
