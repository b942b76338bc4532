#include "application/menu/MenuController.h"
#include "platform/linux/NetworkManagerStore.h"
#include "tests/support/RecordingAlerts.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ScriptedAuthority.h"
#include "tests/support/ScriptedDNSQueryClient.h"
#include "tests/support/UnusedLoginItem.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;
using nimbrel::test::Sandbox;
using nimbrel::test::UnusedLoginItem;

namespace {

QStringList titlesOf(const QList<MenuLine> &lines)
{
    QStringList titles;
    for (const MenuLine &line : lines)
        titles.append(line.title);
    return titles;
}

} // namespace

// The running menu over the sandbox's NetworkManager while that stops and starts again.
class TestMenuOverNetworkManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsNetworkManagerAwayAndBack();
};

void TestMenuOverNetworkManager::followsNetworkManagerAwayAndBack()
{
    std::expected<Sandbox, QString> sandbox = Sandbox::attach();
    QVERIFY2(sandbox, qPrintable(sandbox.error()));
    QVERIFY(sandbox->run({"reset"}));

    QTemporaryDir dir;
    NetworkManagerStore store;
    test::ScriptedAuthority authority;
    test::RecordingAlerts alerts;
    UnusedLoginItem loginItem;
    QSettings updaterSettings(dir.filePath("updater.ini"), QSettings::IniFormat);
    updaterSettings.setValue(QStringLiteral("updates/feedUrl"), QString());
    test::ScriptedDNSQueryClient dnsClient;
    SpeedTest speedTest(dnsClient);
    MenuController controller(
        dir.filePath("settings"), authority, [&store]() -> NetworkStore & { return store; },
        std::make_unique<Updater>(updaterSettings, alerts), alerts, loginItem, speedTest);

    const QString wired = QStringLiteral("Wired Manual  \u00b7  9.9.9.9, 149.112.112.112");
    QTRY_VERIFY(titlesOf(controller.describeMenu()).contains(wired));

    QVERIFY(sandbox->run({"stop-nm"}));
    QTRY_COMPARE(titlesOf(controller.describeMenu()).at(2), "NetworkManager is not running.");
    QVERIFY(!titlesOf(controller.describeMenu()).contains("No network services selected"));

    QVERIFY(sandbox->run({"start-nm"}));
    QTRY_VERIFY_WITH_TIMEOUT(titlesOf(controller.describeMenu()).contains(wired), 30000);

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
    QVERIFY(alerts.shown.isEmpty());
    const std::expected<QString, QString> dns =
        sandbox->nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Manual"});
    QVERIFY(dns);
    QCOMPARE(*dns, "");
    QVERIFY(sandbox->run({"reset"}));
}

QTEST_MAIN(TestMenuOverNetworkManager)
#include "tst_MenuOverNetworkManager.moc"
