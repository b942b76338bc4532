/*
 * Checks, without a bus, the pure functions that decide where DNS servers are read from and whom
 * each belongs to. The input is built by hand: mode names, and property maps shaped like
 * NetworkManager's DNS configuration. entries() turns those maps into typed entries or an error,
 * servers() flattens the entries into one list without repeats, and attributed() splits a list of
 * servers into lookup targets by the entry that lists them. The tests with a _data function run
 * once for each of its rows.
 */
#include "platform/linux/NetworkManagerDns.h"

#include <QTest>

using namespace nimbrel;
using Source = NetworkManagerDns::Source;

// addColumn and QFETCH pass values through Qt's meta-type system, so Source has to be known there
// to serve as a column type.
Q_DECLARE_METATYPE(Source)

// Where the servers in use are read for each way NetworkManager hands DNS to the system, and what its DNS
// configuration says, without a bus.
class TestNetworkManagerDns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachDnsModeHasItsSource_data();
    void eachDnsModeHasItsSource();
    void eachEntryAndServerIsReadOnce_data();
    void eachEntryAndServerIsReadOnce();
    void serversNotGivenAsAListAreAnError();
    void entriesAndServersAreBounded();
    void eachServerGoesToTheFirstConnectionThatListsIt_data();
    void eachServerGoesToTheFirstConnectionThatListsIt();
};

void TestNetworkManagerDns::eachDnsModeHasItsSource_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Source>("source");

    QTest::newRow("systemd-resolved gets every link's servers") << "systemd-resolved" << Source::resolved;
    QTest::newRow("NetworkManager's dnsmasq forwards to what it is handed") << "dnsmasq" << Source::configuration;
    QTest::newRow("NetworkManager writes resolv.conf") << "default" << Source::resolvConf;
    QTest::newRow("NetworkManager hands DNS to nobody") << "none" << Source::resolvConf;
    QTest::newRow("resolv.conf left alone") << "unmanaged" << Source::resolvConf;
    QTest::newRow("no mode: NetworkManager not asked") << "" << Source::resolvConf;
    // resolv.conf is the fallback for a mode without a rule of its own, not an error, so an
    // unfamiliar mode still leads to a source.
    QTest::newRow("a mode not known here") << "unbound" << Source::resolvConf;
    // The match is case-sensitive: this spelling misses the systemd-resolved rule and falls
    // through to resolv.conf.
    QTest::newRow("modes are spelled in lower case") << "Systemd-Resolved" << Source::resolvConf;
}

void TestNetworkManagerDns::eachDnsModeHasItsSource()
{
    QFETCH(QString, mode);
    QFETCH(Source, source);
    QCOMPARE(NetworkManagerDns::sourceFor(mode), source);
}

void TestNetworkManagerDns::eachEntryAndServerIsReadOnce_data()
{
    QTest::addColumn<QList<QVariantMap>>("configuration");
    QTest::addColumn<QList<DnsConfigurationEntry>>("entries");
    QTest::addColumn<QStringList>("servers");

    QTest::newRow("nothing handed out") << QList<QVariantMap>{} << QList<DnsConfigurationEntry>{} << QStringList{};
    QTest::newRow("two devices and a VPN")
        << QList<QVariantMap>{{{"nameservers", QStringList{"10.87.1.10", "fd00:1::1"}},
                               {"interface", "veth1"},
                               {"priority", 100},
                               {"vpn", false}},
                              {{"nameservers", QStringList{"9.9.9.9"}}, {"interface", "veth0"}, {"priority", 100}},
                              {{"nameservers", QStringList{"10.8.0.1"}}, {"priority", 50}, {"vpn", true}}}
        << QList<DnsConfigurationEntry>{{{"10.87.1.10", "fd00:1::1"}, "veth1", 100, false},
                                        {{"9.9.9.9"}, "veth0", 100, false},
                                        {{"10.8.0.1"}, "", 50, true}}
        << QStringList{"10.87.1.10", "fd00:1::1", "9.9.9.9", "10.8.0.1"};
    // Addresses are compared by value, and the first spelling met is the one kept: FD00:1:0::1
    // equals fd00:1::1 and is dropped from the server list. The entries themselves keep both
    // spellings as given. Without a "priority" key the priority is 0.
    QTest::newRow("a server on two devices counts once, whatever its spelling")
        << QList<QVariantMap>{{{"nameservers", QStringList{"fd00:1::1"}}, {"interface", "veth1"}},
                              {{"nameservers", QStringList{"FD00:1:0::1", "10.0.0.1"}}, {"interface", "veth0"}}}
        << QList<DnsConfigurationEntry>{{{"fd00:1::1"}, "veth1", 0, false},
                                        {{"FD00:1:0::1", "10.0.0.1"}, "veth0", 0, false}}
        << QStringList{"fd00:1::1", "10.0.0.1"};
    // An empty list is a valid answer and keeps its entry, unlike a missing list, which is an
    // error. Negative priorities pass through unchanged.
    QTest::newRow("a device without servers")
        << QList<QVariantMap>{{{"nameservers", QStringList{}}, {"interface", "veth0"}, {"priority", -10}}}
        << QList<DnsConfigurationEntry>{{{}, "veth0", -10, false}} << QStringList{};
}

void TestNetworkManagerDns::eachEntryAndServerIsReadOnce()
{
    QFETCH(QList<QVariantMap>, configuration);
    QFETCH(QList<DnsConfigurationEntry>, entries);
    QFETCH(QStringList, servers);
    const auto read = NetworkManagerDns::entries(configuration);
    // error() may be called only when no value is held, so the message is chosen by the same
    // condition that is being checked.
    QVERIFY2(read, read ? "" : qPrintable(read.error()));
    QCOMPARE(*read, entries);
    // servers() is fed the entries just read, so this also covers the two steps working in
    // sequence.
    QCOMPARE(NetworkManagerDns::servers(*read), servers);
}

void TestNetworkManagerDns::serversNotGivenAsAListAreAnError()
{
    const QString error = "NetworkManager told its DNS configuration without a list of servers.";
    // Servers as one text, or not there at all: never taken as "no servers".
    QCOMPARE(NetworkManagerDns::entries({{{"nameservers", QString("10.0.0.1")}, {"interface", "veth0"}}}),
             std::unexpected(error));
    // The first map is complete, yet the second, without a list, fails the whole read: no partial
    // result is returned.
    QCOMPARE(NetworkManagerDns::entries({{{"nameservers", QStringList{"10.0.0.1"}}}, {{"interface", "veth0"}}}),
             std::unexpected(error));
}

void TestNetworkManagerDns::entriesAndServersAreBounded()
{
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many.append(QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256));
    const QList<QVariantMap> configuration(1000, QVariantMap{{"nameservers", many}});
    const auto read = NetworkManagerDns::entries(configuration);
    QVERIFY(read);
    // Input over the limits is cut, not refused, and what stays is the front of each list. Both
    // limits must remain at or below the 1000 used here, or the input no longer reaches them and
    // first() is asked for more than it has.
    QCOMPARE(read->size(), NetworkManagerDns::maxEntries);
    QCOMPARE(read->first().nameservers, many.first(NetworkManagerDns::maxServersPerEntry));
}

void TestNetworkManagerDns::eachServerGoesToTheFirstConnectionThatListsIt_data()
{
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QList<LookupTarget>>("targets");

    using T = LookupTarget;
    QTest::newRow("each server to its connection, in the order asked")
        << QStringList{"10.8.0.1", "9.9.9.9", "149.112.112.112"}
        << QList<T>{{T::Source::connection, "veth2", {}, {"10.8.0.1"}},
                    {T::Source::connection, "veth0", {}, {"9.9.9.9", "149.112.112.112"}}};
    QTest::newRow("a connection's servers apart in the list stay one group")
        << QStringList{"9.9.9.9", "10.87.2.53", "149.112.112.112"}
        << QList<T>{{T::Source::connection, "veth0", {}, {"9.9.9.9", "149.112.112.112"}},
                    {T::Source::connection, "veth1", {}, {"10.87.2.53"}}};
    // Both the veth1 entry (as FD00:1::1) and the last entry (as fd00:1::1) list this address;
    // veth1 stands earlier and wins. The target carries the spelling that was asked, not the
    // entry's.
    QTest::newRow("the first entry that lists a server owns it")
        << QStringList{"fd00:1:0:0::1"} << QList<T>{{T::Source::connection, "veth1", {}, {"fd00:1:0:0::1"}}};
    QTest::newRow("an entry without an interface is the global DNS")
        << QStringList{"1.2.3.4"} << QList<T>{{T::Source::globalDns, {}, {}, {"1.2.3.4"}}};
    QTest::newRow("a server no entry lists is the resolver's own")
        << QStringList{"192.0.2.53", "9.9.9.9"}
        << QList<T>{{T::Source::resolver, {}, {}, {"192.0.2.53"}}, {T::Source::connection, "veth0", {}, {"9.9.9.9"}}};
    QTest::newRow("nothing asked") << QStringList{} << QList<T>{};
}

void TestNetworkManagerDns::eachServerGoesToTheFirstConnectionThatListsIt()
{
    QFETCH(QStringList, asked);
    QFETCH(QList<LookupTarget>, targets);
    // Every row is matched against these same entries. Their order matters: the last two share one
    // address in different case, which is what the row about ownership relies on.
    const QList<DnsConfigurationEntry> entries{
        {{"10.8.0.1"}, "veth2", 50, true},
        {{"9.9.9.9", "149.112.112.112"}, "veth0", 100, false},
        {{"10.87.2.53", "FD00:1::1"}, "veth1", 100, false},
        {{"fd00:1::1", "1.2.3.4"}, "", 0, false},
    };
    QCOMPARE(NetworkManagerDns::attributed(asked, entries), targets);
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestNetworkManagerDns)
#include "tst_NetworkManagerDns.moc"
