/*
 * Checks that loading settings turns service names into identifiers, and that it asks for the
 * network configuration only when there are names to look up. Each row supplies part of a settings
 * file, which the test writes to a temporary folder and loads against four fixed services. A
 * counter in the callback given to the resolver records how often the network was read.
 */
#include "core/ServiceNames.h"
#include "tests/support/TestNetwork.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace nimbrel;

// The names of an older settings file, turned into identifiers by the network's services as every load does.
class TestServiceNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesAreReadFromTheNetworkOnlyWhenAsked_data();
    void namesAreReadFromTheNetworkOnlyWhenAsked();
};

void TestServiceNames::namesAreReadFromTheNetworkOnlyWhenAsked_data()
{
    QTest::addColumn<QByteArray>("members"); // of the settings file, after its presets
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<int>("networkReads");

    QTest::newRow("the name of a service")
        << QByteArray(R"("version":1,"visibleServices":["Wi-Fi"])") << QStringList{"wifi-uuid"} << QStringList{} << 1;
    // Two names still cost a single read, and the name that is not found is kept instead of being
    // dropped.
    QTest::newRow("a name no service has stays pending")
        << QByteArray(R"("version":1,"visibleServices":["Wi-Fi","Gone"])") << QStringList{"wifi-uuid"}
        << QStringList{"Gone"} << 1;
    // Both office-1 and office-2 are called "Office"; the test adds office-2 last, so the order of
    // the addService() calls matters.
    QTest::newRow("of two services with one name, the one listed later")
        << QByteArray(R"("version":1,"visibleServices":["Office"])") << QStringList{"office-2"} << QStringList{} << 1;
    QTest::newRow("names compare exactly")
        << QByteArray(R"("version":1,"visibleServices":["wi-fi"])") << QStringList{} << QStringList{"wi-fi"} << 1;
    // The identifier found for "Wired" joins those already visible, and the name leaves the
    // pending list.
    QTest::newRow("names still pending in a current file")
        << QByteArray(R"("version":2,"visibleServices":["wifi-uuid"],"unresolvedServiceNames":["Wired"])")
        << QStringList{"wifi-uuid", "wired-uuid"} << QStringList{} << 1;
    QTest::newRow("a current file without names never reaches the network")
        << QByteArray(R"("version":2,"visibleServices":["wifi-uuid"])") << QStringList{"wifi-uuid"} << QStringList{}
        << 0;
}

void TestServiceNames::namesAreReadFromTheNetworkOnlyWhenAsked()
{
    QFETCH(QByteArray, members);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, pending);
    QFETCH(int, networkReads);

    test::TestNetwork net;
    net.store.addService({ServiceID("office-1"), "Office", "Ethernet", "eth0", true});
    net.store.addService({ServiceID("wifi-uuid"), "Wi-Fi", "IEEE80211", "wlan0", true});
    net.store.addService({ServiceID("wired-uuid"), "Wired", "Ethernet", "eth1", false});
    net.store.addService({ServiceID("office-2"), "Office", "Ethernet", "eth2", true});
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(QDir(folder.path()).filePath("settings.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The fragment follows the comma after presets, so a row gives bare members without outer
    // braces.
    file.write(R"({"presets":[],)" + members + "}");
    // Flushes the text to disk before load() opens the same file.
    file.close();

    int reads = 0;
    // The stated return type makes the lambda return a reference to the network's configuration;
    // without it, the lambda would return a copy.
    const AppSettings loaded = SettingsStore(folder.path()).load(ServiceNames::resolver([&]() -> const NetworkConfig & {
        ++reads;
        return net.config;
    }));
    QStringList ids;
    for (const ServiceID &id : loaded.visibleServices.value_or(QSet<ServiceID>{}))
        ids.append(id.raw);
    // A QSet has no fixed order, so the identifiers are sorted, and each row must list its visible
    // ones in sorted order too.
    std::ranges::sort(ids);
    QCOMPARE(ids, visible);
    QCOMPARE(QStringList(loaded.unresolvedServiceNames.cbegin(), loaded.unresolvedServiceNames.cend()), pending);
    QCOMPARE(reads, networkReads);
}

QTEST_GUILESS_MAIN(TestServiceNames)
#include "tst_ServiceNames.moc"
