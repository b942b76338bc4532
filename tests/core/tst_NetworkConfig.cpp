/*
 * Runs the DNS configuration object against an in-memory store and a scripted authority, so
 * nothing on the machine is read or changed. A test fills the store, calls the configuration, then
 * checks both the returned value and what the two doubles recorded: writes, applies,
 * authorizations used and requests made. Together the tests fix the order of a change: addresses
 * are checked first, then authorization is requested, then the store is written, then the change
 * is applied. A failure at one stage must leave the later ones untouched.
 */
#include "core/NetworkConfig.h"
#include "tests/support/TestNetwork.h"

#include <QTest>

using namespace nimbrel;
using nimbrel::test::InMemoryService;
using nimbrel::test::InMemoryWrite;
using nimbrel::test::TestNetwork;

namespace {

// The strings and the final flag differ between the two services, and each string differs within
// wifi, so a listing that swaps fields or entries has something to differ in.
const NetworkServiceInfo wifi{ServiceID("wifi-uuid"), "Wi-Fi", "IEEE80211", "wlan0", true};
const NetworkServiceInfo ethernet{ServiceID("eth-uuid"), "Ethernet", "Ethernet", "eth0", false};

// Builds the stored form of a DNS configuration. An invalid QVariant leaves the server key out,
// while an empty QStringList is a valid variant and is stored as an empty list; the tests rely on
// telling these two apart. An empty list of search domains simply leaves its key out.
QVariantMap dns(const QVariant &servers, const QStringList &searchDomains = {})
{
    QVariantMap configuration;
    if (servers.isValid())
        configuration.insert("ServerAddresses", servers);
    if (!searchDomains.isEmpty())
        configuration.insert("SearchDomains", searchDomains);
    return configuration;
}

// Wraps the one expected write in a list, so that comparing it with the store's record also proves
// that no second write took place.
QList<InMemoryWrite> oneWrite(const ServiceID &id, const QVariantMap &configuration)
{
    return {InMemoryWrite{id.raw, configuration}};
}

// Starts from wifi and overrides only the DNS part, so the result is still found under wifi.id. A
// nullopt configuration means the DNS entity exists but holds nothing; hasProtocol = false means
// there is no entity, whatever configuration is passed along.
InMemoryService withDNS(std::optional<QVariantMap> configuration, bool hasProtocol = true)
{
    InMemoryService service = InMemoryService::from(wifi);
    service.hasDNSProtocol = hasProtocol;
    service.dnsConfiguration = std::move(configuration);
    return service;
}

} // namespace

// These types travel through QVariant in the data tables. The macro has to stand outside any
// namespace, which is why it follows the anonymous one and spells the names in full.
Q_DECLARE_METATYPE(nimbrel::test::InMemoryService)
Q_DECLARE_METATYPE(nimbrel::DNSReadResult)
Q_DECLARE_METATYPE(nimbrel::DNSApplyError)

class TestNetworkConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order of declaration and pairs them by name: a slot ending
    // in _data is not a test but fills the table for the slot without the suffix. Renaming one
    // without the other cuts the test off from its rows.
    void listsServicesInStoreOrder();
    void unreadableStoreListsNothing();
    void laterDuplicateNameWins();
    void readsServersAsStoredOrAutomatic_data();
    void readsServersAsStoredOrAutomatic();
    void readFindsTheFirstServiceWithTheIdentifier();
    void invalidServerStopsBeforeThePrompt_data();
    void invalidServerStopsBeforeThePrompt();
    void writesTheServersAndKeepsOtherKeys();
    void writesEachAddressOnce();
    void emptyListWritesAutomatic();
    void writesAServiceWithoutNameByIdentifier();
    void eachRefusalBecomesItsApplyError_data();
    void eachRefusalBecomesItsApplyError();
    void serviceVanishedBeforeTheWrite();
    void aFailingStoreStepWritesNothing_data();
    void aFailingStoreStepWritesNothing();
    void applyFailureLeavesTheChangeStored();
};

// Five services go in and three come out: those lacking a name or an identifier are left out,
// while a missing interface type or device only turns into an empty string. The rest keep the
// order in which they were added.
void TestNetworkConfig::listsServicesInStoreOrder()
{
    TestNetwork net;
    net.store.addService(ethernet);
    InMemoryService nameless = InMemoryService::from({ServiceID("nameless"), {}, "Ethernet", "eth1", true});
    // reset() makes the name absent rather than empty, which is the case the listing has to skip.
    nameless.name.reset();
    net.store.addService(nameless);
    InMemoryService idless = InMemoryService::from({ServiceID(), "No ID", "Ethernet", "eth2", true});
    idless.id.reset();
    net.store.addService(idless);
    InMemoryService noInterface = InMemoryService::from({ServiceID("vpn-uuid"), "VPN", {}, {}, false});
    noInterface.interfaceType.reset();
    noInterface.device.reset();
    net.store.addService(noInterface);
    net.store.addService(wifi);

    const QList<NetworkServiceInfo> expected{ethernet, {ServiceID("vpn-uuid"), "VPN", "", "", false}, wifi};
    QCOMPARE(net.config.services(), expected);
    // Listing must work without asking for authorization, so the authority may not have seen a
    // request.
    QCOMPARE(net.authority.requestCount(), 0);
}

// A store that can't be opened, or that has no current set, gives an empty listing rather than an
// error, so callers can't tell it from a system without services.
void TestNetworkConfig::unreadableStoreListsNothing()
{
    TestNetwork net;
    net.store.addService(wifi);
    net.store.failures.readOnlyOpen = true;
    QVERIFY(net.config.services().isEmpty());
    QVERIFY(net.config.serviceIDsByName().isEmpty());

    // Clears the first failure, so that the second check depends on the missing set alone.
    net.store.failures = {};
    net.store.failures.noCurrentSet = true;
    QVERIFY(net.config.services().isEmpty());
}

// The map has one entry per name, and the service added last takes it: "Office" leads to office-2
// although office-1 came first. The nameless service must not appear under an empty key.
void TestNetworkConfig::laterDuplicateNameWins()
{
    TestNetwork net;
    net.store.addService({ServiceID("office-1"), "Office", "Ethernet", "", false});
    net.store.addService(wifi);
    net.store.addService({ServiceID("office-2"), "Office", "Ethernet", "", false});
    InMemoryService nameless = InMemoryService::from({ServiceID("nameless"), {}, "Ethernet", "", false});
    nameless.name.reset();
    net.store.addService(nameless);

    const QHash<QString, ServiceID> expected{{"Office", ServiceID("office-2")}, {"Wi-Fi", wifi.id}};
    QCOMPARE(net.config.serviceIDsByName(), expected);
}

// Servers are reported only for a non-empty list made up of strings. Any other shape in the store,
// as well as a missing key, configuration or entity, reads as not configured instead of failing.
void TestNetworkConfig::readsServersAsStoredOrAutomatic_data()
{
    QTest::addColumn<InMemoryService>("service");
    QTest::addColumn<DNSReadResult>("expected");

    // Reading hands back what is stored, with the leading blank of the second entry and the word
    // in the third. Addresses are checked on the way in, by apply(), not here.
    QTest::newRow("servers as stored, unchecked and untrimmed")
        << withDNS(dns(QStringList{"9.9.9.9", " 2620:fe::fe", "not an address"}, {"example.test"}))
        << DNSReadResult::withServers({"9.9.9.9", " 2620:fe::fe", "not an address"});
    QTest::newRow("a list of variants holding strings")
        << withDNS(dns(QVariantList{"1.1.1.1", "1.0.0.1"})) << DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"});
    QTest::newRow("empty server list") << withDNS(dns(QStringList{})) << DNSReadResult::notConfigured();
    QTest::newRow("no server key, search domains only")
        << withDNS(dns(QVariant(), {"example.test"})) << DNSReadResult::notConfigured();
    QTest::newRow("a single string instead of a list")
        << withDNS(dns(QString("1.1.1.1"))) << DNSReadResult::notConfigured();
    QTest::newRow("a number") << withDNS(dns(42)) << DNSReadResult::notConfigured();
    QTest::newRow("a list holding a number")
        << withDNS(dns(QVariantList{"1.1.1.1", 42})) << DNSReadResult::notConfigured();
    QTest::newRow("DNS entity without configuration") << withDNS(std::nullopt) << DNSReadResult::notConfigured();
    // The configuration itself would be readable here, so the missing entity alone decides the
    // result.
    QTest::newRow("no DNS entity") << withDNS(dns(QStringList{"1.1.1.1"}), false) << DNSReadResult::notConfigured();
}

void TestNetworkConfig::readsServersAsStoredOrAutomatic()
{
    QFETCH(InMemoryService, service);
    QFETCH(DNSReadResult, expected);

    TestNetwork net;
    net.store.addService(service);
    QCOMPARE(net.config.currentDNS(wifi.id), expected);
    QCOMPARE(net.config.currentDNS(ServiceID("elsewhere")), DNSReadResult::unrecognizedService());
    // Set last, because it makes every later read fail. An unreadable store gives the same answer
    // as an unknown identifier, even for a service that was found a moment ago.
    net.store.failures.readOnlyOpen = true;
    QCOMPARE(net.config.currentDNS(wifi.id), DNSReadResult::unrecognizedService());
}

void TestNetworkConfig::readFindsTheFirstServiceWithTheIdentifier()
{
    TestNetwork net;
    InMemoryService nameless = InMemoryService::from({ServiceID("shared"), {}, "Ethernet", "", true}, {"1.1.1.1"});
    nameless.name.reset();
    net.store.addService(nameless);
    net.store.addService({ServiceID("shared"), "Second", "Ethernet", "", true}, {"8.8.8.8"});

    QCOMPARE(net.config.currentDNS(ServiceID("shared")), DNSReadResult::withServers({"1.1.1.1"}));
}

// The error names the first entry that fails, in list order and exactly as given. In the first row
// "dns.example" is reported and the empty string after it is not; in the last the leading blank is
// kept in the message.
void TestNetworkConfig::invalidServerStopsBeforeThePrompt_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QString>("rejected");

    QTest::newRow("the word after a valid address") << QStringList{"1.1.1.1", "dns.example", ""} << "dns.example";
    QTest::newRow("an empty string first") << QStringList{"", "dns.example"} << "";
    QTest::newRow("not trimmed") << QStringList{"2606:4700:4700::1111", " 1.0.0.1"} << " 1.0.0.1";
}

// The whole list is checked before anything else happens, so the valid address in front of a bad
// one is not written and nobody is asked for a password in vain.
void TestNetworkConfig::invalidServerStopsBeforeThePrompt()
{
    QFETCH(QStringList, servers);
    QFETCH(QString, rejected);

    TestNetwork net;
    net.store.addService(wifi, {"8.8.8.8"});
    const std::expected<DNSApplyNotice, DNSApplyError> result = net.config.apply(servers, wifi.id);

    QVERIFY(!result);
    QCOMPARE(result.error(), DNSApplyError::invalidServer(rejected));
    QCOMPARE(net.authority.requestCount(), 0);
    QVERIFY(net.store.authorizationsUsed().isEmpty());
    QVERIFY(net.store.writes().isEmpty());
    QCOMPARE(net.store.servers(wifi.id), QStringList{"8.8.8.8"});
}

void TestNetworkConfig::writesEachAddressOnce()
{
    TestNetwork net;
    net.store.addService(wifi);

    // The system keeps one copy of a server and refuses a second one, whatever its spelling.
    QVERIFY(net.config.apply({"2606:4700:4700::AbCd", "1.1.1.1", "2606:4700:4700:0:0:0:0:abcd", "1.1.1.1"}, wifi.id));
    // Four entries become two. The third is the first address written out in full and the fourth
    // repeats the second; the earlier entry stays, in its place and its own spelling, so "AbCd" is
    // not turned into lower case.
    QCOMPARE(net.store.writes(), oneWrite(wifi.id, dns(QStringList{"2606:4700:4700::AbCd", "1.1.1.1"})));
}

// Replaces only the server list: the search domains and a key the code has no special handling for
// in this test must come back unchanged, or a change of DNS would wipe other settings. The
// Ethernet service is there to show that a neighbour is not touched.
void TestNetworkConfig::writesTheServersAndKeepsOtherKeys()
{
    TestNetwork net;
    net.store.addService(ethernet);
    InMemoryService service = withDNS(dns(QStringList{"8.8.8.8"}, {"example.test"}));
    service.dnsConfiguration->insert("Options", 3);
    net.store.addService(service);

    const QStringList servers{"2606:4700:4700::1111", "1.1.1.1"};
    QVERIFY(net.config.apply(servers, wifi.id));

    QVariantMap expected = dns(servers, {"example.test"});
    expected.insert("Options", 3);
    QCOMPARE(net.store.writes(), oneWrite(wifi.id, expected));
    QCOMPARE(net.store.applies(), 1);
    // The store must have been given precisely the authorizations the authority created, no more
    // and no fewer.
    QCOMPARE(net.store.authorizationsUsed(), net.authority.created());
    QCOMPARE(net.config.currentDNS(wifi.id), DNSReadResult::withServers(servers));
    QCOMPARE(net.config.currentDNS(ethernet.id), DNSReadResult::notConfigured());
}

// An empty server list is no error but a second way to ask for automatic DNS, so both calls run
// through the same checks.
void TestNetworkConfig::emptyListWritesAutomatic()
{
    for (const bool throughApply : {true, false}) {
        TestNetwork net;
        net.store.addService(withDNS(dns(QStringList{"9.9.9.9"}, {"example.test"})));
        const std::expected<DNSApplyNotice, DNSApplyError> result =
            throughApply ? net.config.apply({}, wifi.id) : net.config.applyAutomatic(wifi.id);
        QVERIFY(result);
        // Going back to automatic is a change like any other and costs one authorization request.
        QCOMPARE(net.authority.requestCount(), 1);
        // The first argument becomes an invalid QVariant, so the expected write has no server key
        // at all. Writing an empty list instead would fail here, although it would read back the
        // same way.
        QCOMPARE(net.store.writes(), oneWrite(wifi.id, dns({}, {"example.test"})));
        QCOMPARE(net.config.currentDNS(wifi.id), DNSReadResult::notConfigured());
    }

    // Starting from an entity without configuration there is nothing to keep: the change to
    // automatic is still written, with no keys, and the next one holds only the server list.
    TestNetwork net;
    net.store.addService(withDNS(std::nullopt));
    QVERIFY(net.config.applyAutomatic(wifi.id));
    QVERIFY(net.config.apply({"1.1.1.1"}, wifi.id));
    const QList<InMemoryWrite> expected{{wifi.id.raw, {}}, {wifi.id.raw, dns(QStringList{"1.1.1.1"})}};
    QCOMPARE(net.store.writes(), expected);
}

// services() leaves out a service without a name, yet both writing and reading find it, since they
// go by the identifier.
void TestNetworkConfig::writesAServiceWithoutNameByIdentifier()
{
    TestNetwork net;
    InMemoryService nameless = InMemoryService::from({ServiceID("nameless"), {}, "Ethernet", "", true});
    nameless.name.reset();
    net.store.addService(nameless);

    QVERIFY(net.config.apply({"1.1.1.1"}, ServiceID("nameless")));
    QCOMPARE(net.config.currentDNS(ServiceID("nameless")), DNSReadResult::withServers({"1.1.1.1"}));
}

// createStatus is the outcome of creating the authorization reference, and answer that of the
// request made with it. requests is how often a single attempt should reach the authority.
void TestNetworkConfig::eachRefusalBecomesItsApplyError_data()
{
    QTest::addColumn<qint32>("createStatus");
    QTest::addColumn<qint32>("answer");
    QTest::addColumn<DNSApplyError>("expected");
    QTest::addColumn<int>("requests");

    QTest::newRow("prompt dismissed") << 0 << -60006 << DNSApplyError::cancelled() << 1;
    QTest::newRow("denied") << 0 << -60005 << DNSApplyError::notAuthorized() << 1;
    QTest::newRow("asked, and the password was not given")
        << 0 << Authority::statusNotGiven << DNSApplyError::authorizationNotGiven() << 1;
    QTest::newRow("password needed, nobody to ask") << 0 << -60007 << DNSApplyError::noAuthenticationAgent() << 1;
    // Only 0 grants the authorization; a positive status must not slip through as a success.
    QTest::newRow("positive status") << 0 << 12 << DNSApplyError::authorizationUnavailable() << 1;
    // The answer would grant the request, but without a reference it is never made, hence 0
    // requests and an error all the same.
    QTest::newRow("holder without a reference") << -60008 << 0 << DNSApplyError::authorizationUnavailable() << 0;
}

// A refusal must come back as its own error and leave the store alone, for a list of servers as
// well as for the empty list that means automatic.
void TestNetworkConfig::eachRefusalBecomesItsApplyError()
{
    QFETCH(qint32, createStatus);
    QFETCH(qint32, answer);
    QFETCH(DNSApplyError, expected);
    QFETCH(int, requests);

    test::InMemoryNetworkStore store;
    store.addService(wifi, {"8.8.8.8"});
    test::ScriptedAuthority authority;
    // Both statuses are set before the holder is built, so they apply however early it turns to
    // the authority.
    authority.createStatus = createStatus;
    authority.defaultAnswer = answer;
    AuthorizationHolder holder(authority);
    NetworkConfig config(store, holder);

    for (const QStringList &servers : {QStringList{"1.1.1.1"}, QStringList{}}) {
        const std::expected<DNSApplyNotice, DNSApplyError> result = config.apply(servers, wifi.id);
        QVERIFY(!result);
        QCOMPARE(result.error(), expected);
    }
    // Both attempts share one holder, and each must ask again: a dismissed prompt gives 2 * 1 = 2
    // requests, so an earlier refusal is not remembered. Without a reference it stays at 2 * 0 =
    // 0.
    QCOMPARE(authority.requestCount(), 2 * requests);
    QVERIFY(store.authorizationsUsed().isEmpty());
    QVERIFY(store.writes().isEmpty());
    QCOMPARE(store.servers(wifi.id), QStringList{"8.8.8.8"});
}

// The prompt can stay open for long, so the service has to be looked up in the store as it is
// after the authorization. A result taken from an earlier listing would write to a service that is
// gone.
void TestNetworkConfig::serviceVanishedBeforeTheWrite()
{
    TestNetwork net;
    net.store.addService(wifi, {"8.8.8.8"});
    net.store.addService(ethernet);
    QCOMPARE(net.config.services().size(), 2);

    // Removed while the administrator prompt was up, after the menu had listed it.
    net.authority.duringRequest = [&net] { net.store.removeService(wifi.id); };
    const std::expected<DNSApplyNotice, DNSApplyError> result = net.config.apply({"1.1.1.1"}, wifi.id);
    QVERIFY(!result);
    QCOMPARE(result.error(), DNSApplyError::unrecognizedService(wifi.id.raw));
    QVERIFY(net.store.writes().isEmpty());

    // Drops the hook, so the second call meets an unchanged store. An identifier that never
    // existed gives the same error as one that vanished, carrying the raw identifier.
    net.authority.duringRequest = nullptr;
    const std::expected<DNSApplyNotice, DNSApplyError> again = net.config.applyAutomatic(ServiceID("never-there"));
    QVERIFY(!again);
    QCOMPARE(again.error(), DNSApplyError::unrecognizedService("never-there"));
}

// The strings are keys that the test compares with its own literals. A key matching none of them
// breaks nothing, so apply() would succeed and the row would fail.
void TestNetworkConfig::aFailingStoreStepWritesNothing_data()
{
    QTest::addColumn<QString>("step");

    QTest::newRow("writable preferences") << "open";
    QTest::newRow("no current set") << "set";
    QTest::newRow("reading the service afresh") << "refresh";
    QTest::newRow("no DNS entity") << "entity";
    QTest::newRow("setting the configuration") << "configure";
    QTest::newRow("commit") << "commit";
}

// Breaks one step at a time and expects the same outcome for each: the store's own text in the
// error, no write, no apply, and the old server still in place.
void TestNetworkConfig::aFailingStoreStepWritesNothing()
{
    QFETCH(QString, step);

    TestNetwork net;
    // The "entity" row has no failure flag; the service is built without its DNS entity instead.
    net.store.addService(withDNS(dns(QStringList{"8.8.8.8"}), step != "entity"));
    net.store.failures.text = "The store said no.";
    net.store.failures.writableOpen = step == "open";
    net.store.failures.noCurrentSet = step == "set";
    net.store.failures.refresh = step == "refresh";
    net.store.failures.setConfiguration = step == "configure";
    net.store.failures.commit = step == "commit";

    const std::expected<DNSApplyNotice, DNSApplyError> result = net.config.apply({"1.1.1.1"}, wifi.id);
    QVERIFY(!result);
    QCOMPARE(result.error(), DNSApplyError::configurationFailed(net.store.failures.text));
    QVERIFY(net.store.writes().isEmpty());
    // Matters most for the "commit" row, where all the steps before have succeeded: applying must
    // wait for a successful commit.
    QCOMPARE(net.store.applies(), 0);
    QCOMPARE(net.store.servers(wifi.id), QStringList{"8.8.8.8"});
}

void TestNetworkConfig::applyFailureLeavesTheChangeStored()
{
    TestNetwork net;
    net.store.addService(wifi, {"8.8.8.8"});
    net.store.failures.apply = true;
    net.store.failures.text = "Could not reapply.";

    const std::expected<DNSApplyNotice, DNSApplyError> result = net.config.apply({"1.1.1.1"}, wifi.id);
    QVERIFY(!result);
    QCOMPARE(result.error(), DNSApplyError::configurationFailed("Could not reapply."));
    QCOMPARE(net.store.servers(wifi.id), QStringList{"1.1.1.1"});
}

// Needs no display, as it sets up a QCoreApplication only. The moc output is included below
// because the Q_OBJECT class lives in this source file and not in a header.
QTEST_GUILESS_MAIN(TestNetworkConfig)
#include "tst_NetworkConfig.moc"
