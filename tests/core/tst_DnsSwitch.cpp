/*
 * Checks what DnsSwitch writes to a service when a preset is chosen. Each row gives the preset's
 * servers, reach and encryption, then the expected answers of the two helper functions and the DNS
 * configuration that must be stored afterwards. The switch runs against an in-memory network whose
 * service already has other settings, so leftovers would show up in the comparison.
 */
#include "core/DnsSwitch.h"
#include "core/NetworkKeys.h"
#include "tests/support/TestNetwork.h"

#include <QTest>

using namespace nimbrel;

namespace {

using Reach = NetworkConfig::Reach;

} // namespace

// What a switch to a preset writes; a preset without servers means automatic DNS.
class TestDnsSwitch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesThePresetsServersOrAutomaticDnsWhenItHasNone_data();
    void writesThePresetsServersOrAutomaticDnsWhenItHasNone();
};

void TestDnsSwitch::writesThePresetsServersOrAutomaticDnsWhenItHasNone_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<DnsEncryption>("presetEncryption");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<DnsEncryption>("encryption");
    QTest::addColumn<QVariantMap>("written"); // the service's DNS configuration afterwards

    const QStringList quad9{"9.9.9.9"};
    const QStringList named{"1.1.1.1#cloudflare-dns.com"};
    // Shared reach and no encryption are expressed by leaving their keys out, so the server list
    // is the only entry.
    QTest::newRow("servers, shared") << quad9 << Reach::shared << DnsEncryption::none << false << DnsEncryption::none
                                     << QVariantMap{{NetworkKeys::serverAddresses, quad9}};
    QTest::newRow("servers, alone and encrypted")
        << named << Reach::exclusive << DnsEncryption::required << false << DnsEncryption::required
        << QVariantMap{{NetworkKeys::serverAddresses, named},
                       {NetworkKeys::encryption, QStringLiteral("required")},
                       {NetworkKeys::exclusive, true}};
    // Without servers, the exclusive reach has nothing to apply to: the written map is empty and
    // holds no exclusive key.
    QTest::newRow("no servers: automatic, shared even when asked to go alone")
        << QStringList{} << Reach::exclusive << DnsEncryption::none << true << DnsEncryption::none << QVariantMap{};
    // Here the preset's whenAvailable is turned into none, because there are no servers to encrypt
    // to.
    QTest::newRow("no servers: automatic, unencrypted whatever the preset asks")
        << QStringList{} << Reach::shared << DnsEncryption::whenAvailable << true << DnsEncryption::none
        << QVariantMap{};
}

void TestDnsSwitch::writesThePresetsServersOrAutomaticDnsWhenItHasNone()
{
    QFETCH(QStringList, servers);
    QFETCH(Reach, reach);
    QFETCH(DnsEncryption, presetEncryption);
    QFETCH(bool, automatic);
    QFETCH(DnsEncryption, encryption);
    QFETCH(QVariantMap, written);

    // The two helpers are checked apart from apply(), so that their answers and what is really
    // written are known to agree.
    QCOMPARE(DnsSwitch::isAutomatic(servers), automatic);
    QCOMPARE(DnsSwitch::encryption(servers, presetEncryption), encryption);

    // The service starts with other servers of its own, alone and encrypted: a switch leaves none of that behind.
    test::TestNetwork net;
    test::InMemoryService service =
        test::InMemoryService::from({ServiceID("wifi"), "Wi-Fi", "IEEE80211", "wlan0", true});
    // All three keys are filled in beforehand. If apply() merged its values into the old map, the
    // shared row would still contain encryption and exclusive.
    service.dnsConfiguration = QVariantMap{{NetworkKeys::serverAddresses, QStringList{"8.8.8.8"}},
                                           {NetworkKeys::encryption, QStringLiteral("whenAvailable")},
                                           {NetworkKeys::exclusive, true}};
    net.store.addService(service);
    const auto applied = DnsSwitch::apply(net.config, ServiceID("wifi"), servers, reach, presetEncryption);
    QVERIFY(applied.has_value());
    // A service with no stored configuration and one with an empty map count as the same here, as
    // both mean automatic DNS.
    QCOMPARE(net.store.dnsConfiguration(ServiceID("wifi")).value_or(QVariantMap()), written);
}

QTEST_GUILESS_MAIN(TestDnsSwitch)
#include "tst_DnsSwitch.moc"
