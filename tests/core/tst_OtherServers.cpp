/*
 * Tests the search for DNS servers that are asked besides, or instead of, those chosen for a
 * connection. The table gives the chosen servers and the lookup targets; the finding holds a kind
 * and the targets left over once the connection's own link and servers are taken out. A separate
 * test puts connection names on such targets by way of their devices. All input is built by hand,
 * so the machine's own links and resolvers play no part.
 */
#include "core/OtherServers.h"

#include <QTest>

Q_DECLARE_METATYPE(nimbrel::OtherServers::Finding)

using namespace nimbrel;
using Kind = OtherServers::Finding::Kind;
using Source = LookupTarget::Source;

namespace {

// A target for a link. The connection name stays empty unless given, which is how a target looks
// before named() fills it in.
LookupTarget onLink(const QString &device, const QStringList &servers, const QString &connection = {})
{
    return LookupTarget{Source::connection, device, connection, servers};
}

} // namespace

// Who else the system asks for a name besides a connection's chosen servers.
class TestOtherServers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksAskedBesideAConnectionsServersAreFound_data();
    void linksAskedBesideAConnectionsServersAreFound();
    void namedByTheActiveConnectionOnTheDevice();
};

// The device under test is veth0 in all rows. The kind is "also" when a chosen server is among
// those asked and something else is left over, and "instead" when none of the chosen is asked.
// With nothing left over the finding is empty.
void TestOtherServers::linksAskedBesideAConnectionsServersAreFound_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QList<LookupTarget>>("targets");
    QTest::addColumn<OtherServers::Finding>("expected");

    // manual is the connection's own link, vpn a foreign one.
    const LookupTarget manual = onLink("veth0", {"9.9.9.9", "149.112.112.112"});
    const LookupTarget vpn = onLink("veth2", {"10.8.0.1"});
    QTest::newRow("only its own link") << QStringList{"9.9.9.9", "149.112.112.112"} << QList{manual}
                                       << OtherServers::Finding{};
    // Without chosen servers there is nothing to be asked besides, so even the VPN is not
    // reported.
    QTest::newRow("nothing chosen") << QStringList{} << QList{manual, vpn} << OtherServers::Finding{};
    QTest::newRow("nothing read") << QStringList{"9.9.9.9"} << QList<LookupTarget>{} << OtherServers::Finding{};
    // Two links at the same priority: each lookup goes to both.
    QTest::newRow("another link as well")
        << QStringList{"9.9.9.9", "149.112.112.112"} << QList{manual, onLink("veth1", {"10.87.2.53"})}
        << OtherServers::Finding{Kind::also, {onLink("veth1", {"10.87.2.53"})}};
    // A VPN ranked first took the default route: the connection's own servers are not asked at all.
    QTest::newRow("a VPN instead") << QStringList{"9.9.9.9", "149.112.112.112"} << QList{vpn}
                                   << OtherServers::Finding{Kind::instead, {vpn}};
    // The own link is listed but has no servers, so it neither counts as asked nor shows up among
    // the others.
    QTest::newRow("a VPN instead, its own link left without the route")
        << QStringList{"9.9.9.9"} << QList{vpn, onLink("veth0", {})} << OtherServers::Finding{Kind::instead, {vpn}};
    // Where one list holds every link's servers (resolv.conf), the device's other servers are its own business.
    QTest::newRow("its own link's other servers are not others")
        << QStringList{"9.9.9.9"} << QList{manual} << OtherServers::Finding{};
    QTest::newRow("a shared server is the connection's own")
        << QStringList{"9.9.9.9"} << QList{manual, onLink("veth1", {"9.9.9.9", "10.87.2.53"})}
        << OtherServers::Finding{Kind::also, {onLink("veth1", {"10.87.2.53"})}};
    // Both spellings are one address, so the chosen server counts as asked and the result is
    // "also". Compared as text they would differ and give "instead".
    QTest::newRow("another spelling of an IPv6 server")
        << QStringList{"FD00:1::1"} << QList{onLink("veth0", {"fd00:1:0:0::1"}), vpn}
        << OtherServers::Finding{Kind::also, {vpn}};
    QTest::newRow("the chosen servers on another link count as asked")
        << QStringList{"9.9.9.9"} << QList{onLink("veth1", {"9.9.9.9"})} << OtherServers::Finding{};
    // A target without a device can't be the connection's own link, so its servers alone decide.
    const LookupTarget global{Source::globalDns, {}, {}, {"1.2.3.4"}};
    QTest::newRow("NetworkManager's global DNS instead")
        << QStringList{"9.9.9.9"} << QList{global} << OtherServers::Finding{Kind::instead, {global}};
    const LookupTarget resolver{Source::resolver, {}, {}, {"192.0.2.53"}};
    QTest::newRow("the resolver's own servers as well")
        << QStringList{"9.9.9.9", "149.112.112.112"} << QList{manual, resolver}
        << OtherServers::Finding{Kind::also, {resolver}};
    QTest::newRow("an inactive connection has no device: every link is another")
        << QStringList{"9.9.9.9"} << QList{onLink("", {"10.0.0.1"})}
        << OtherServers::Finding{Kind::instead, {onLink("", {"10.0.0.1"})}};
}

// Kind and targets are compared one after the other, so a failure shows which of the two is wrong.
void TestOtherServers::linksAskedBesideAConnectionsServersAreFound()
{
    QFETCH(QStringList, chosen);
    QFETCH(QList<LookupTarget>, targets);
    QFETCH(OtherServers::Finding, expected);
    const OtherServers::Finding found = OtherServers::find(chosen, QStringLiteral("veth0"), targets);
    QCOMPARE(found.kind, expected.kind);
    QCOMPARE(found.others, expected.others);
}

// A device may have several services, and only the active one gives the name: for veth2 the first
// entry is passed over and "Office VPN (work)" is taken. A device no service knows, such as wg0,
// and a target without a device pass through unnamed, and the order stays.
void TestOtherServers::namedByTheActiveConnectionOnTheDevice()
{
    const QList<NetworkServiceInfo> services{
        {ServiceID("a"), "Office VPN", "Ethernet", "veth2", false}, // not active: another profile for the device
        {ServiceID("b"), "Office VPN (work)", "Ethernet", "veth2", true},
        {ServiceID("c"), "Wired Manual", "Ethernet", "veth0", true},
    };
    const LookupTarget global{Source::globalDns, {}, {}, {"1.2.3.4"}};
    const QList<LookupTarget> named =
        OtherServers::named({onLink("veth2", {"10.8.0.1"}), onLink("wg0", {"10.9.0.1"}), global}, services);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(named, (QList<LookupTarget>{onLink("veth2", {"10.8.0.1"}, "Office VPN (work)"),
                                         onLink("wg0", {"10.9.0.1"}), global}));
}

QTEST_GUILESS_MAIN(TestOtherServers)
#include "tst_OtherServers.moc"
