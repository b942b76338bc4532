/*
 * Runs the DNS switching code against a live NetworkManager: one side makes a change, through
 * NetworkConfig or through nmcli, and the other side, or the keyfile on disk, shows what came of
 * it. Qt Test calls the slots in declaration order, and they share one sandbox, one store and one
 * config, so what a test changes in a sample profile it has to put back. Answers from nmcli come
 * from the daemon at once, while NetworkConfig reads the client's copy, which follows through the
 * event loop; comparisons on that copy therefore mostly use the QTRY macros.
 */
#include "core/NetworkConfig.h"
#include "core/PresetMatching.h"
#include "platform/linux/NetworkManagerStore.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ScriptedAuthority.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <csignal>

using namespace nimbrel;
using nimbrel::test::Sandbox;

namespace {

// What went wrong, for a failure message; empty when nothing did.
QByteArray failure(const std::expected<void, QString> &result)
{
    // error() may not be called on a result that holds a value, and QVERIFY2 may build its message
    // even when the check passes, so success is answered first.
    return result ? QByteArray() : result.error().toUtf8();
}

template <typename T> QByteArray failure(const std::expected<T, DNSApplyError> &result)
{
    // The kind goes in front as its enum value, so a failure whose detail is empty still says
    // which one it was.
    return result ? QByteArray() : QByteArray::number(int(result.error().kind)) + ": " + result.error().detail.toUtf8();
}

} // namespace

// The gateway over the real NetworkManager of the sandbox, with an authority that grants every request
// (polkit has its own test). The sandbox's sample profiles: "Wired Manual" (active on veth0, DNS 9.9.9.9 and
// 149.112.112.112, search domain example.test, IPv6 disabled), "Wired Auto" (active on veth1, IPv4 and IPv6
// manual addresses, no DNS), and inactive "Wi-Fi", "WireGuard Test", "Bluetooth Test" and two "Office".
class TestNetworkManagerStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listsProfilesInNetworkManagersOrder();
    void laterOfTwoNamesakesWins();
    void readsManualAutomaticAndUnknown();
    void appliesBothFamiliesToTheActiveDeviceInPlace();
    void appliedPresetMatchesExactlyWhateverItsSpelling_data();
    void appliedPresetMatchesExactlyWhateverItsSpelling();
    void automaticRestoresAutomaticDNSAndKeepsSearchDomains();
    void familyWithoutDNSTakesNoServers();
    void invalidServerWritesNothing();
    void serverNamesComeBackAsWritten();
    void encryptionWithoutResolvedWritesNothing();
    void portWithoutIPSettingsReadsAutomaticButTakesNoServers();
    void profileDeletedAfterListingIsUnrecognized();
    void writeKeepsAnEditMadeJustBefore();
    void changeDuringTheAuthorization_data();
    void changeDuringTheAuthorization();
    void keepsTheProfilesSecrets();
    void outsideChangeShowsInTheNextRead();
    void stuckNetworkManagerDoesNotHoldTheCaller();
    void connectingProfileKeepsTheChangeForItsNextConnect();
    void hotspotTakesNoIPv4Servers();
    void exclusiveSwitchGoesBelowEveryOtherConnection();
    // Last in declaration order, so in a full run no other test works with the restarted daemon.
    void followsNetworkManagerThroughARestart();

private:
    QString get(const QStringList &arguments);
    // What the profile has stored, which can differ from what is in force on the device. The -g
    // option prints the bare value without its field name, so results compare directly with
    // literals.
    QString profileField(const QString &uuid, const QString &field)
    {
        return get({"-g", field, "connection", "show", uuid});
    }
    // What is in force on the device right now. Checked next to profileField, it tells a change
    // that was applied from one that was only saved.
    QString deviceField(const QString &device, const QString &field)
    {
        return get({"-g", field, "device", "show", device});
    }
    QString uuidOf(const QString &name);
    QByteArray keyfile(const QString &uuid);

    // Filled by initTestCase. get() dereferences it without a check, so none of the nmcli helpers
    // may run before that.
    std::optional<Sandbox> m_sandbox;
    std::unique_ptr<NetworkManagerStore> m_store;
    // Its request count runs on through all tests, so a test that expects no prompt compares the
    // count before and after. The duringRequest hook stays set until a test clears it.
    test::ScriptedAuthority m_authority;
    // Built on m_authority, as m_config is built on this holder and the store. Members are
    // destroyed in reverse order of declaration, so each one goes before what it was built on.
    std::unique_ptr<AuthorizationHolder> m_holder;
    std::unique_ptr<NetworkConfig> m_config;
};

// Runs nmcli and returns its output as text. A failed run gives a marker instead of an empty
// string: many checks here expect an empty field and would otherwise pass when nmcli itself had
// failed.
QString TestNetworkManagerStore::get(const QStringList &arguments)
{
    const std::expected<QString, QString> output = m_sandbox->nmcli(arguments);
    if (!output) {
        qWarning("%s", qPrintable(output.error()));
        return QStringLiteral("<nmcli failed>");
    }
    // nmcli's terse form escapes the colons inside values.
    return QString(*output).replace(QLatin1String("\\:"), QLatin1String(":"));
}

// NetworkManager allows several profiles with one name, so this is for names that occur once. The
// two "Office" profiles are looked up through a full listing instead.
QString TestNetworkManagerStore::uuidOf(const QString &name)
{
    return get({"-g", "connection.uuid", "connection", "show", "id", name});
}

// Returns the profile's file as it is on disk. Tests compare it before and after a refused write,
// which covers every setting at once, and search it for what nmcli does not show directly.
QByteArray TestNetworkManagerStore::keyfile(const QString &uuid)
{
    for (const QString &line : get({"-g", "UUID,FILENAME", "connection", "show"}).split(u'\n')) {
        // The colon belongs to the prefix, so the path starts one past the UUID: with 36
        // characters of UUID, at index 37.
        if (line.startsWith(uuid + u':')) {
            QFile file(line.mid(uuid.size() + 1));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
    }
    return "<no keyfile>";
}

// A failure here keeps Qt Test from running any of the test slots, so they can rely on the sandbox
// and the three objects being there.
void TestNetworkManagerStore::initTestCase()
{
    std::expected<Sandbox, QString> sandbox = Sandbox::attach();
    if (!sandbox)
        QFAIL(qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    const std::expected<void, QString> reset = m_sandbox->run({"reset"});
    QVERIFY2(reset, failure(reset).constData());

    m_store = std::make_unique<NetworkManagerStore>();
    m_holder = std::make_unique<AuthorizationHolder>(m_authority);
    m_config = std::make_unique<NetworkConfig>(*m_store, *m_holder);
    // The client fills its list from the event loop, so the first test would otherwise see an
    // empty or partial one. Both sides are evaluated again on each try. Counting by split needs
    // output without a trailing newline, which would add an empty entry.
    QTRY_COMPARE(m_config->services().size(), get({"-g", "UUID", "connection", "show"}).split(u'\n').size());
}

// Takes the objects down in the reverse of the order they were built in: the config uses the
// holder and the store, so it has to go first.
void TestNetworkManagerStore::cleanupTestCase()
{
    m_config.reset();
    m_holder.reset();
    m_store.reset();
}

void TestNetworkManagerStore::listsProfilesInNetworkManagersOrder()
{
    // NetworkManager's own order is that of its ListConnections answer.
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager/Settings",
                                       "org.freedesktop.NetworkManager.Settings", "ListConnections");
    const QDBusReply<QList<QDBusObjectPath>> paths = QDBusConnection::systemBus().call(call);
    QVERIFY2(paths.isValid(), qPrintable(paths.error().message()));
    QHash<QString, QString> uuidByPath;
    // Each line reads UUID:DBUS-PATH. Everything after the first colon becomes the key and the
    // part before it the value, which turns the paths of the D-Bus answer into UUIDs.
    for (const QString &line : get({"-g", "UUID,DBUS-PATH", "connection", "show"}).split(u'\n'))
        uuidByPath.insert(line.section(u':', 1), line.section(u':', 0, 0));
    QStringList expectedOrder;
    // A path that nmcli did not list gives an empty string here, so it makes the comparison fail
    // instead of being skipped.
    for (const QDBusObjectPath &path : paths.value())
        expectedOrder.append(uuidByPath.value(path.path()));

    const QList<NetworkServiceInfo> services = m_config->services();
    QStringList order;
    QHash<QString, NetworkServiceInfo> byName;
    for (const NetworkServiceInfo &service : services) {
        order.append(service.id.raw);
        byName.insert(service.name, service);
    }
    QCOMPARE(order, expectedOrder);

    // In order: id, name, kind, interface and whether it is active. An inactive profile still
    // shows the interface it is bound to, as "WireGuard Test" does, and an empty one when it names
    // none. The "Office" pair is left to the next test, because byName keeps just one entry for a
    // name.
    const QList<NetworkServiceInfo> expected{
        {ServiceID(uuidOf("Wired Manual")), "Wired Manual", "Ethernet", "veth0", true},
        {ServiceID(uuidOf("Wired Auto")), "Wired Auto", "Ethernet", "veth1", true},
        {ServiceID(uuidOf("Wi-Fi")), "Wi-Fi", "IEEE80211", "", false},
        {ServiceID(uuidOf("WireGuard Test")), "WireGuard Test", "WireGuard", "wg-test", false},
        {ServiceID(uuidOf("Bluetooth Test")), "Bluetooth Test", "Bluetooth", "", false},
    };
    for (const NetworkServiceInfo &service : expected)
        QCOMPARE(byName.value(service.name), service);
}

// The name lookup can return one id only, so for namesakes it has to be the one listed last.
void TestNetworkManagerStore::laterOfTwoNamesakesWins()
{
    QString laterOffice;
    for (const NetworkServiceInfo &service : m_config->services()) {
        // Each hit overwrites the one before, so the last "Office" in listing order remains.
        if (service.name == "Office")
            laterOffice = service.id.raw;
    }
    // Makes sure there really are two of them; with a single "Office" the comparison below would
    // hold whichever one the lookup preferred.
    const QStringList offices = get({"-g", "UUID,NAME", "connection", "show"}).split(u'\n').filter(":Office");
    QCOMPARE(offices.size(), 2);
    const QHash<QString, ServiceID> ids = m_config->serviceIDsByName();
    QCOMPARE(ids.value("Office"), ServiceID(laterOffice));
    QCOMPARE(ids.value("Wired Manual"), ServiceID(uuidOf("Wired Manual")));
}

void TestNetworkManagerStore::readsManualAutomaticAndUnknown()
{
    QCOMPARE(m_config->currentDNS(ServiceID(uuidOf("Wired Manual"))),
             DNSReadResult::withServers({"9.9.9.9", "149.112.112.112"}));
    // This profile has manual addresses but no servers. That reads as automatic DNS, not as a
    // manual list that happens to be empty.
    QCOMPARE(m_config->currentDNS(ServiceID(uuidOf("Wired Auto"))), DNSReadResult::notConfigured());
    // A new random UUID belongs to no profile. It is written without braces, the form
    // NetworkManager uses.
    QCOMPARE(m_config->currentDNS(ServiceID(QUuid::createUuid().toString(QUuid::WithoutBraces))),
             DNSReadResult::unrecognizedService());
}

void TestNetworkManagerStore::appliesBothFamiliesToTheActiveDeviceInPlace()
{
    const QString uuid = uuidOf("Wired Auto");
    // NetworkManager gives each activation an object path of its own. If the path is the same
    // afterwards, the change reached the device without the connection being brought down and up
    // again.
    const QString activeBefore = deviceField("veth1", "GENERAL.CON-PATH");
    QVERIFY(activeBefore.startsWith("/org/freedesktop/NetworkManager/ActiveConnection/"));

    // The IPv6 server comes first on purpose of the check: the list has to be split by family,
    // with the order kept inside each one. The read further down then gives both IPv4 servers
    // before the IPv6 one.
    const QStringList preset{"2606:4700:4700::1111", "1.1.1.1", "1.0.0.1"};
    const std::expected<DNSApplyNotice, DNSApplyError> applied = m_config->apply(preset, ServiceID(uuid));
    QVERIFY2(applied, failure(applied).constData());

    QCOMPARE(profileField(uuid, "ipv4.dns"), "1.1.1.1,1.0.0.1");
    QCOMPARE(profileField(uuid, "ipv6.dns"), "2606:4700:4700::1111");
    // Without this flag, servers announced by the network would be used next to the chosen ones.
    QCOMPARE(profileField(uuid, "ipv4.ignore-auto-dns"), "yes");
    QCOMPARE(profileField(uuid, "ipv6.ignore-auto-dns"), "yes");
    QVERIFY2(keyfile(uuid).contains("dns=1.1.1.1;1.0.0.1;"), keyfile(uuid).constData());
    // For a device nmcli joins several values with " | ", for a profile with a comma.
    QCOMPARE(deviceField("veth1", "IP4.DNS"), "1.1.1.1 | 1.0.0.1");
    QCOMPARE(deviceField("veth1", "IP6.DNS"), "2606:4700:4700::1111");
    QCOMPARE(deviceField("veth1", "GENERAL.CON-PATH"), activeBefore);
    // The state reads as a number followed by a word; 100 is NetworkManager's value for an
    // activated device.
    QCOMPARE(deviceField("veth1", "GENERAL.STATE").section(u' ', 0, 0), "100");
    // Waits, because the client learns of the new settings from a signal. The nmcli checks above
    // ask the daemon itself and need no waiting.
    QTRY_COMPARE(m_config->currentDNS(ServiceID(uuid)),
                 DNSReadResult::withServers({"1.1.1.1", "1.0.0.1", "2606:4700:4700::1111"}));

    // And back to automatic.
    QVERIFY(m_config->applyAutomatic(ServiceID(uuid)));
    QCOMPARE(profileField(uuid, "ipv4.dns"), "");
    QCOMPARE(profileField(uuid, "ipv6.dns"), "");
    QCOMPARE(profileField(uuid, "ipv4.ignore-auto-dns"), "no");
    QCOMPARE(profileField(uuid, "ipv6.ignore-auto-dns"), "no");
    QCOMPARE(deviceField("veth1", "IP4.DNS"), "");
    QCOMPARE(deviceField("veth1", "IP6.DNS"), "");
    QCOMPARE(deviceField("veth1", "GENERAL.CON-PATH"), activeBefore);
    QTRY_COMPARE(m_config->currentDNS(ServiceID(uuid)), DNSReadResult::notConfigured());
}

// Each row pairs a preset as a user might type it with the list that is read back after it was
// applied.
void TestNetworkManagerStore::appliedPresetMatchesExactlyWhateverItsSpelling_data()
{
    QTest::addColumn<QStringList>("preset");
    QTest::addColumn<QStringList>("stored"); // as NetworkManager gives them back: IPv4 first, canonical spelling

    // Covers two changes at once: the hexadecimal digits become lower case, and the IPv4 server
    // moves ahead of the IPv6 one.
    QTest::newRow("mixed case") << QStringList{"2606:4700:4700::AbCd", "1.1.1.1"}
                                << QStringList{"1.1.1.1", "2606:4700:4700::abcd"};
    // Each 00fe loses its leading zeros, and the written-out 0000 group joins the run that the
    // double colon stands for.
    QTest::newRow("leading zeros and a zero group")
        << QStringList{"2620:00fe:0000::00fe"} << QStringList{"2620:fe::fe"};
    // Both servers are of one family, so they also show that shortening leaves their order alone.
    QTest::newRow("full eight groups") << QStringList{"2606:4700:4700:0000:0000:0000:0000:1111",
                                                      "2606:4700:4700:0:0:0:0:1001"}
                                       << QStringList{"2606:4700:4700::1111", "2606:4700:4700::1001"};
    // The tail 0102:0304 is the bytes 1, 2, 3 and 4, so it comes back in dotted form. It remains
    // an IPv6 server and is not merged with the IPv4 server of the same four numbers.
    QTest::newRow("IPv4-mapped with a hexadecimal tail, next to its IPv4 server")
        << QStringList{"::FFFF:0102:0304", "1.2.3.4"} << QStringList{"1.2.3.4", "::ffff:1.2.3.4"};
    // The first occurrence keeps its place and the repeat goes: A, B, A is read back as A, B.
    QTest::newRow("a server listed twice")
        << QStringList{"1.1.1.1", "1.0.0.1", "1.1.1.1"} << QStringList{"1.1.1.1", "1.0.0.1"};
    // Duplicates are found by address and not by text, so three entries leave two even though no
    // two strings are equal.
    QTest::newRow("an IPv6 server listed twice in two spellings")
        << QStringList{"2606:4700:4700::1111", "9.9.9.9", "2606:4700:4700:0:0:0:0:1111"}
        << QStringList{"9.9.9.9", "2606:4700:4700::1111"};
}

void TestNetworkManagerStore::appliedPresetMatchesExactlyWhateverItsSpelling()
{
    QFETCH(QStringList, preset);
    QFETCH(QStringList, stored);
    const ServiceID wired(uuidOf("Wired Auto"));

    const std::expected<DNSApplyNotice, DNSApplyError> applied = m_config->apply(preset, wired);
    QVERIFY2(applied, failure(applied).constData());
    QTRY_COMPARE(m_config->currentDNS(wired), DNSReadResult::withServers(stored));
    // Holds the typed spelling, not the stored one, so the match has to see through case, zeros,
    // order and duplicates.
    const DNSPreset chosen{QUuid::createUuid(), "Chosen", preset};
    QCOMPARE(PresetMatching::matchKind(chosen, m_config->currentDNS(wired)), PresetMatchKind::exact);

    // A preset one address away never takes the check mark.
    QStringList neighbour = preset;
    // Replaces just the first server, by another one of its own family. In the row that lists a
    // server twice the second copy stays, which leaves three different servers against the two in
    // force.
    neighbour.first() = neighbour.first().contains(u':') ? "2606:4700:4700::9999" : "9.9.9.8";
    QVERIFY(PresetMatching::matchKind(DNSPreset{QUuid::createUuid(), "Neighbour", neighbour},
                                      m_config->currentDNS(wired)) != PresetMatchKind::exact);

    // The next row uses the same profile, so each row ends with automatic DNS and waits until the
    // client has seen it.
    QVERIFY(m_config->applyAutomatic(wired));
    QTRY_COMPARE(m_config->currentDNS(wired), DNSReadResult::notConfigured());
}

// Going back to automatic may clear only the servers and the flag that shuts out announced ones.
// Addresses, search domain and the disabled IPv6 have to come through unchanged.
void TestNetworkManagerStore::automaticRestoresAutomaticDNSAndKeepsSearchDomains()
{
    const QString uuid = uuidOf("Wired Manual");
    const QString activeBefore = deviceField("veth0", "GENERAL.CON-PATH");
    const QString addresses = profileField(uuid, "ipv4.addresses");
    // With no addresses to begin with, the later comparison would prove nothing.
    QVERIFY(!addresses.isEmpty());
    QCOMPARE(deviceField("veth0", "IP4.DNS"), "9.9.9.9 | 149.112.112.112");

    QVERIFY(m_config->applyAutomatic(ServiceID(uuid)));
    QCOMPARE(profileField(uuid, "ipv4.dns"), "");
    QCOMPARE(profileField(uuid, "ipv4.ignore-auto-dns"), "no");
    QCOMPARE(profileField(uuid, "ipv4.dns-search"), "example.test");
    QCOMPARE(profileField(uuid, "ipv4.addresses"), addresses);
    QCOMPARE(profileField(uuid, "ipv6.method"), "disabled");
    QCOMPARE(deviceField("veth0", "IP4.DNS"), "");
    QCOMPARE(deviceField("veth0", "IP4.SEARCHES"), "example.test");
    QCOMPARE(deviceField("veth0", "GENERAL.CON-PATH"), activeBefore);
    QTRY_COMPARE(m_config->currentDNS(ServiceID(uuid)), DNSReadResult::notConfigured());

    QVERIFY(m_config->apply({"9.9.9.9", "149.112.112.112"}, ServiceID(uuid)));
    QCOMPARE(deviceField("veth0", "IP4.DNS"), "9.9.9.9 | 149.112.112.112");
    QCOMPARE(profileField(uuid, "ipv4.ignore-auto-dns"), "yes");

    // DNS over TLS that another tool required is not left behind by a switch, nor by a return to automatic.
    for (const bool automatic : {false, true}) {
        QVERIFY(m_sandbox->nmcli({"connection", "modify", uuid, "connection.dns-over-tls", "yes"}));
        QCOMPARE(profileField(uuid, "connection.dns-over-tls"), "2"); // yes
        QVERIFY(automatic ? m_config->applyAutomatic(ServiceID(uuid))
                          : m_config->apply({"9.9.9.9", "149.112.112.112"}, ServiceID(uuid)));
        QCOMPARE(profileField(uuid, "connection.dns-over-tls"), "-1"); // default
    }
    // The last round ended in automatic DNS, while later tests expect the two sample servers on
    // this profile.
    QVERIFY(m_config->apply({"9.9.9.9", "149.112.112.112"}, ServiceID(uuid)));
}

// A family that cannot take servers is left out with a notice if the other one can take some. If
// nothing would remain to write, the whole request fails and the profile stays as it was.
void TestNetworkManagerStore::familyWithoutDNSTakesNoServers()
{
    // "Wired Manual" has IPv6 disabled.
    const QString uuid = uuidOf("Wired Manual");
    const QByteArray before = keyfile(uuid);

    const std::expected<DNSApplyNotice, DNSApplyError> onlyIPv6 = m_config->apply({"2620:fe::fe"}, ServiceID(uuid));
    QVERIFY(!onlyIPv6);
    QCOMPARE(onlyIPv6.error(), DNSApplyError::configurationFailed("This connection has IPv6 turned off."));
    // The entire file is compared, so the refusal changed neither the DNS settings nor anything
    // else.
    QCOMPARE(keyfile(uuid), before);

    const std::expected<DNSApplyNotice, DNSApplyError> mixed =
        m_config->apply({"2620:fe::fe", "9.9.9.9"}, ServiceID(uuid));
    QVERIFY2(mixed, failure(mixed).constData());
    // The notice gives the family, the reason and the servers that were dropped, so the caller can
    // say what did not take effect even though the write succeeded.
    QCOMPARE(mixed->leftOut, (QList<DNSApplyNotice::LeftOut>{{DNSApplyNotice::LeftOut::Family::ipv6,
                                                              DNSApplyNotice::LeftOut::Reason::turnedOff,
                                                              {"2620:fe::fe"}}}));
    QCOMPARE(profileField(uuid, "ipv4.dns"), "9.9.9.9");
    QCOMPARE(profileField(uuid, "ipv6.dns"), "");
    // Being asked for an IPv6 server does not turn the family on.
    QCOMPARE(profileField(uuid, "ipv6.method"), "disabled");
    QCOMPARE(deviceField("veth0", "IP4.DNS"), "9.9.9.9");
    QVERIFY(m_config->apply({"9.9.9.9", "149.112.112.112"}, ServiceID(uuid)));

    // "WireGuard Test" has both families disabled: the first server's family is named.
    const QString wireGuard = uuidOf("WireGuard Test");
    const std::expected<DNSApplyNotice, DNSApplyError> neither =
        m_config->apply({"1.1.1.1", "2606:4700:4700::1111"}, ServiceID(wireGuard));
    QVERIFY(!neither);
    // The list starts with an IPv4 server, so the message is about IPv4 although IPv6 is off as
    // well.
    QCOMPARE(neither.error(), DNSApplyError::configurationFailed("This connection has IPv4 turned off."));
    QCOMPARE(m_config->currentDNS(ServiceID(wireGuard)), DNSReadResult::notConfigured());
}

// The list is checked as a whole before permission is asked: the valid first server must not be
// written alone, and the user must not see a prompt for a request that cannot succeed.
void TestNetworkManagerStore::invalidServerWritesNothing()
{
    const QString uuid = uuidOf("Wi-Fi");
    const QByteArray before = keyfile(uuid);
    const int requests = m_authority.requestCount();

    const std::expected<DNSApplyNotice, DNSApplyError> result =
        m_config->apply({"1.1.1.1", "dns.example"}, ServiceID(uuid));
    QVERIFY(!result);
    QCOMPARE(result.error(), DNSApplyError::invalidServer("dns.example"));
    // An unchanged count means that no authorization was requested.
    QCOMPARE(m_authority.requestCount(), requests);
    QCOMPARE(keyfile(uuid), before);
    QCOMPARE(profileField(uuid, "ipv4.dns"), "");
}

void TestNetworkManagerStore::serverNamesComeBackAsWritten()
{
    const QString uuid = uuidOf("Wi-Fi");
    // The part after the # is the name the server is expected to prove in an encrypted connection.
    // It has to survive the round trip in both families, or the preset would no longer match.
    const QStringList named{"1.1.1.1#cloudflare-dns.com", "2606:4700:4700::1111#cloudflare-dns.com"};
    QVERIFY(m_config->apply(named, ServiceID(uuid)));
    QCOMPARE(profileField(uuid, "ipv4.dns"), "1.1.1.1#cloudflare-dns.com");
    QTRY_COMPARE(m_config->currentDNS(ServiceID(uuid)), DNSReadResult::withServers(named));
    DNSPreset preset{QUuid::createUuid(), "Cloudflare", named};
    QVERIFY(PresetMatching::matches(preset, m_config->currentDNS(ServiceID(uuid))));
    // Leaves "Wi-Fi" with automatic DNS, which a later test checks for at its start.
    QVERIFY(m_config->applyAutomatic(ServiceID(uuid)));
}

void TestNetworkManagerStore::encryptionWithoutResolvedWritesNothing()
{
    // This sandbox's NetworkManager hands DNS to nobody, so a profile's encryption would be ignored.
    QVERIFY(!m_store->supportsEncryption());
    const QString uuid = uuidOf("Wi-Fi");
    const QByteArray before = keyfile(uuid);
    const int requests = m_authority.requestCount();
    const auto result = m_config->apply({"1.1.1.1#cloudflare-dns.com"}, ServiceID(uuid), NetworkConfig::Reach::shared,
                                        DnsEncryption::required);
    // The refusal comes before any prompt, as with an invalid server, and the file is not touched.
    QCOMPARE(result, std::unexpected(DNSApplyError::encryptionUnavailable()));
    QCOMPARE(m_authority.requestCount(), requests);
    QCOMPARE(keyfile(uuid), before);
}

// The profile of a bond port carries no IPv4 or IPv6 settings of its own, since the bond holds
// them. Reading has to cope with that absence, and writing has to refuse instead of adding such
// settings.
void TestNetworkManagerStore::portWithoutIPSettingsReadsAutomaticButTakesNoServers()
{
    QVERIFY(m_sandbox->nmcli({"connection", "add", "type", "ethernet", "con-name", "Bond Port", "ifname", "port0",
                              "master", "bond0", "slave-type", "bond", "autoconnect", "no"}));
    const QString uuid = uuidOf("Bond Port");
    // Until the client has heard of the new profile, the calls below would answer that the service
    // is unrecognized.
    QTRY_COMPARE(m_config->serviceIDsByName().value("Bond Port"), ServiceID(uuid));

    QCOMPARE(m_config->currentDNS(ServiceID(uuid)), DNSReadResult::notConfigured());
    const std::expected<DNSApplyNotice, DNSApplyError> result = m_config->apply({"1.1.1.1"}, ServiceID(uuid));
    QVERIFY(!result);
    QCOMPARE(result.error(), DNSApplyError::configurationFailed("This connection has no IP settings."));
    QVERIFY(m_sandbox->nmcli({"connection", "delete", uuid}));
}

void TestNetworkManagerStore::profileDeletedAfterListingIsUnrecognized()
{
    QVERIFY(m_sandbox->nmcli(
        {"connection", "add", "type", "ethernet", "con-name", "Vanishing", "ifname", "vanish0", "autoconnect", "no"}));
    const QString uuid = uuidOf("Vanishing");
    QTRY_COMPARE(m_config->serviceIDsByName().value("Vanishing"), ServiceID(uuid));

    // Deleted while the menu was open: the client may not have heard of it yet when the choice is written.
    QVERIFY(m_sandbox->nmcli({"connection", "delete", uuid}));
    // Follows the deletion without a wait, so the client may still list the profile. The answer
    // has to be the same in either case.
    const std::expected<DNSApplyNotice, DNSApplyError> result = m_config->apply({"1.1.1.1"}, ServiceID(uuid));
    QVERIFY(!result);
    QCOMPARE(result.error(), DNSApplyError::unrecognizedService(uuid));

    // Now the event loop runs, and the client drops the profile from its list too.
    QTRY_VERIFY(!m_config->serviceIDsByName().contains("Vanishing"));
    QCOMPARE(m_config->currentDNS(ServiceID(uuid)), DNSReadResult::unrecognizedService());
}

void TestNetworkManagerStore::writeKeepsAnEditMadeJustBefore()
{
    // nmcli edits the profile, and the write follows without the event loop running in between: the client's
    // copy of the profile cannot have heard of the edit yet, as while an administrator prompt is open.
    const QString uuid = uuidOf("Wi-Fi");
    // One edit in each IP family and one outside both, so that a write built from an outdated copy
    // would show up wherever it puts an old value back.
    QVERIFY(m_sandbox->nmcli({"connection", "modify", uuid, "ipv4.dns-search", "outside.test", "ipv6.dns-search",
                              "six.outside.test", "802-11-wireless.mtu", "1400"}));
    const std::expected<DNSApplyNotice, DNSApplyError> applied = m_config->apply({"1.1.1.1"}, ServiceID(uuid));
    QVERIFY2(applied, failure(applied).constData());

    QCOMPARE(profileField(uuid, "ipv4.dns"), "1.1.1.1");
    QCOMPARE(profileField(uuid, "ipv4.dns-search"), "outside.test");
    QCOMPARE(profileField(uuid, "ipv6.dns-search"), "six.outside.test");
    QCOMPARE(profileField(uuid, "802-11-wireless.mtu"), "1400");

    QVERIFY(m_sandbox->nmcli(
        {"connection", "modify", uuid, "ipv4.dns-search", "", "ipv6.dns-search", "", "802-11-wireless.mtu", "auto"}));
    QVERIFY(m_config->applyAutomatic(ServiceID(uuid)));
    // The search domain was cleared just before this write, so an empty field shows that clearing
    // a value is kept as well as setting one.
    QCOMPARE(profileField(uuid, "ipv4.dns-search"), "");
}

void TestNetworkManagerStore::changeDuringTheAuthorization_data()
{
    // What happens elsewhere while the administrator prompt is up, after the write asked for the profile.
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing: the write starts from the profile as read") << "nothing";
    QTest::newRow("the profile edited: the write keeps the edit") << "edit";
    QTest::newRow("the profile removed: the write fails and adds nothing back") << "remove";
    QTest::newRow("another profile edited: the write takes nothing of it") << "other";
}

void TestNetworkManagerStore::changeDuringTheAuthorization()
{
    QFETCH(QString, change);
    QVERIFY(m_sandbox->nmcli({"connection", "add", "type", "ethernet", "con-name", "Prompted", "ifname", "prompted0",
                              "autoconnect", "no", "ipv4.dns-search", "before.test"}));
    const QString uuid = uuidOf("Prompted");
    const QString other = uuidOf("Wi-Fi");
    // A failed check leaves the function at once, so the cleanup has to sit in a guard. It is
    // declared after the variables the hook refers to and therefore runs before they are gone. In
    // the "remove" row the deletion finds nothing, and its result is not looked at.
    auto cleanup = qScopeGuard([this, uuid, other] {
        m_authority.duringRequest = nullptr;
        m_sandbox->nmcli({"connection", "delete", uuid});
        m_sandbox->nmcli({"connection", "modify", other, "ipv4.dns", "", "ipv4.dns-search", ""});
    });
    QTRY_COMPARE(m_config->serviceIDsByName().value("Prompted"), ServiceID(uuid));

    // NetworkManager's announcement of the change reaches this process while the prompt is up, but the event loop
    // does not run: the client has not taken it in when the write opens its view, which still lists the profile.
    m_authority.duringRequest = [&] {
        // A failed check inside the hook only leaves the hook: the test is marked as failed, but
        // apply() still runs to its end.
        if (change == "edit") {
            // The edit also sets a server, which the write has to replace, while the search domain
            // and the MTU have to stay.
            QVERIFY(m_sandbox->nmcli({"connection", "modify", uuid, "ipv4.dns", "8.8.8.8", "ipv4.dns-search",
                                      "during.test", "802-3-ethernet.mtu", "1400"}));
        } else if (change == "remove") {
            QVERIFY(m_sandbox->nmcli({"connection", "delete", uuid}));
        } else if (change == "other") {
            QVERIFY(m_sandbox->nmcli(
                {"connection", "modify", other, "ipv4.dns", "8.8.8.8", "ipv4.dns-search", "other.test"}));
        }
        // Gives the daemon's signals time to arrive. Sleeping blocks the thread, so they wait
        // unread instead of being processed.
        QThread::msleep(300);
    };
    const std::expected<DNSApplyNotice, DNSApplyError> applied = m_config->apply({"1.1.1.1"}, ServiceID(uuid));
    // Cleared right away, since the hook refers to local variables and no later request may call
    // it.
    m_authority.duringRequest = nullptr;

    if (change == "remove") {
        QVERIFY(!applied);
        QCOMPARE(applied.error(), DNSApplyError::unrecognizedService(uuid));
        // Writing back the copy that was read earlier must not bring a deleted profile to life
        // again.
        QVERIFY(!get({"-g", "UUID", "connection", "show"}).split(u'\n').contains(uuid));
        return;
    }
    QVERIFY2(applied, failure(applied).constData());
    QCOMPARE(profileField(uuid, "ipv4.dns"), "1.1.1.1");
    // Only the "edit" row changes this profile's search domain. In the "other" row a different
    // value here would mean that settings of the wrong profile had been mixed in.
    QCOMPARE(profileField(uuid, "ipv4.dns-search"), change == "edit" ? "during.test" : "before.test");
    QCOMPARE(profileField(uuid, "802-3-ethernet.mtu"), change == "edit" ? "1400" : "auto");
    if (change == "other") {
        QCOMPARE(profileField(other, "ipv4.dns"), "8.8.8.8");
        QCOMPARE(profileField(other, "ipv4.dns-search"), "other.test");
    }
}

// NetworkManager leaves secrets out of the settings it normally hands out, so a write made from
// those alone could lose the Wi-Fi password.
void TestNetworkManagerStore::keepsTheProfilesSecrets()
{
    QVERIFY(
        m_sandbox->nmcli({"connection", "add", "type", "wifi", "con-name", "Guarded", "ssid", "Guarded", "autoconnect",
                          "no", "wifi-sec.key-mgmt", "wpa-psk", "wifi-sec.psk", "correct horse battery"}));
    const QString uuid = uuidOf("Guarded");
    QTRY_COMPARE(m_config->serviceIDsByName().value("Guarded"), ServiceID(uuid));

    QVERIFY(m_config->apply({"1.1.1.1"}, ServiceID(uuid)));
    QCOMPARE(profileField(uuid, "ipv4.dns"), "1.1.1.1");
    // Stored on disk, and handed out by NetworkManager. nmcli once read it back empty right after the write, so
    // that read is tried again for a while before it counts as lost.
    QVERIFY2(keyfile(uuid).contains("\npsk=correct horse battery\n"), keyfile(uuid).constData());
    // Without -s nmcli hides the secret instead of printing it.
    QTRY_COMPARE(get({"-s", "-g", "802-11-wireless-security.psk", "connection", "show", uuid}),
                 "correct horse battery");
    QVERIFY(m_sandbox->nmcli({"connection", "delete", uuid}));
}

void TestNetworkManagerStore::outsideChangeShowsInTheNextRead()
{
    const QString uuid = uuidOf("Wi-Fi");
    QCOMPARE(m_config->currentDNS(ServiceID(uuid)), DNSReadResult::notConfigured());
    QVERIFY(
        m_sandbox->nmcli({"connection", "modify", uuid, "ipv4.dns", "8.8.8.8", "ipv6.dns", "2001:4860:4860::8888"}));
    // Nothing asks the store to refresh; the change has to arrive through the daemon's own
    // announcement.
    QTRY_COMPARE(m_config->currentDNS(ServiceID(uuid)),
                 DNSReadResult::withServers({"8.8.8.8", "2001:4860:4860::8888"}));
    QVERIFY(m_sandbox->nmcli({"connection", "modify", uuid, "ipv4.dns", "", "ipv6.dns", ""}));
    QTRY_COMPARE(m_config->currentDNS(ServiceID(uuid)), DNSReadResult::notConfigured());
}

void TestNetworkManagerStore::stuckNetworkManagerDoesNotHoldTheCaller()
{
    // Looked up before the daemon is halted, because nmcli would get no answer afterwards.
    const ServiceID wiredManual(uuidOf("Wired Manual"));
    QVERIFY(Sandbox::attach()); // NetworkManager's pid of this moment
    const pid_t pid = qEnvironmentVariableIntValue("NIMBREL_SANDBOX_NM_PID");
    // An unset variable reads as 0, and kill() with 0 would halt the test's own process group.
    QVERIFY(pid > 0);
    // A halted process keeps its D-Bus name and its connections, so calls to it go unanswered
    // instead of failing at once. That is the difference from the restart test, where the daemon
    // is gone.
    QCOMPARE(kill(pid, SIGSTOP), 0);
    // Also covers a failed check halfway: a daemon left halted would hold up every test after this
    // one.
    auto resume = qScopeGuard([pid] { kill(pid, SIGCONT); });

    // Each call that needs no answer from the user gives up within the tray's bound, and says why.
    QElapsedTimer timer;
    timer.start();
    const std::expected<DNSApplyNotice, DNSApplyError> write = m_config->apply({"1.1.1.1"}, wiredManual);
    QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()));
    QVERIFY(!write);
    QCOMPARE(write.error(), DNSApplyError::configurationFailed("NetworkManager did not answer in time."));
    // The client's copy reads without asking NetworkManager.
    timer.restart();
    // Still the old servers: the write that failed has not been entered into the client's copy.
    QCOMPARE(m_config->currentDNS(wiredManual), DNSReadResult::withServers({"9.9.9.9", "149.112.112.112"}));
    // Far below the time a call waits for an answer, so this read cannot have waited for the
    // daemon.
    QVERIFY(timer.elapsed() < 100);

    // A store whose client is made while NetworkManager is stuck.
    NetworkManagerStore fresh;
    NetworkConfig freshConfig(fresh, *m_holder);
    timer.restart();
    QVERIFY(freshConfig.services().isEmpty());
    QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()));
    QCOMPARE(fresh.lastErrorText(), "NetworkManager did not answer in time.");
    // Told apart from notRunning, since the daemon is still on the bus.
    QCOMPARE(fresh.availability(), NetworkStore::Availability::notAnswering);

    // The daemon is resumed by hand here, because the checks below need it running; the guard has
    // nothing left to do.
    resume.dismiss();
    kill(pid, SIGCONT);
    // The store that began without an answer has to recover by itself, with the same object and no
    // new client made by the caller.
    QTRY_VERIFY_WITH_TIMEOUT(!freshConfig.services().isEmpty(), 20000);
    // A request sent before the halt ended may still be handled after it, so the sample servers
    // are written once more. This also shows that the older store works again.
    const std::expected<DNSApplyNotice, DNSApplyError> again =
        m_config->apply({"9.9.9.9", "149.112.112.112"}, wiredManual);
    QVERIFY2(again, failure(again).constData());
}

void TestNetworkManagerStore::connectingProfileKeepsTheChangeForItsNextConnect()
{
    // DHCP on veth1 gets no answer: the profile stays connecting for longer than a switch waits.
    QVERIFY(m_sandbox->nmcli({"connection", "add", "type", "ethernet", "con-name", "Connecting", "ifname", "veth1",
                              "autoconnect", "no", "ipv4.method", "auto", "ipv4.dhcp-timeout", "60", "ipv6.method",
                              "disabled"}));
    const QString uuid = uuidOf("Connecting");
    QProcess up;
    // Started without waiting, because the activation is meant to be still under way while the
    // test runs. Its own limit of 90 seconds is longer than the 60 of the DHCP timeout.
    up.start("nmcli", {"-w", "90", "connection", "up", uuid});
    // The order matters: deleting the profile ends the activation, which lets the waiting nmcli
    // finish, and after that "Wired Auto" gets veth1 back, which this test took from it.
    auto restore = qScopeGuard([this, &up, uuid] {
        m_sandbox->nmcli({"connection", "delete", uuid});
        up.waitForFinished();
        m_sandbox->nmcli({"connection", "up", "Wired Auto"});
    });
    QTRY_COMPARE(profileField(uuid, "GENERAL.STATE"), "activating");
    // A profile that is still connecting already counts as active and has its device.
    QTRY_VERIFY(
        m_config->services().contains(NetworkServiceInfo{ServiceID(uuid), "Connecting", "Ethernet", "veth1", true}));

    QElapsedTimer timer;
    timer.start();
    const std::expected<DNSApplyNotice, DNSApplyError> applied = m_config->apply({"1.1.1.1"}, ServiceID(uuid));
    QVERIFY2(applied, failure(applied).constData());
    QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()));
    QCOMPARE(applied->timing, DNSApplyNotice::Timing::nextConnect);
    QCOMPARE(profileField(uuid, "ipv4.dns"), "1.1.1.1");
    // Still in the same phase, so the write neither waited for the connection nor broke it off.
    QCOMPARE(profileField(uuid, "GENERAL.STATE"), "activating");
}

// With the method "shared" the machine serves the network itself, so its IPv4 side takes no
// servers. IPv6 is automatic here and does take them.
void TestNetworkManagerStore::hotspotTakesNoIPv4Servers()
{
    QVERIFY(m_sandbox->nmcli({"connection", "add", "type", "ethernet", "con-name", "Hotspot", "ifname", "hotspot0",
                              "autoconnect", "no", "ipv4.method", "shared", "ipv6.method", "auto"}));
    const QString uuid = uuidOf("Hotspot");
    auto remove = qScopeGuard([this, uuid] { m_sandbox->nmcli({"connection", "delete", uuid}); });
    QTRY_COMPARE(m_config->serviceIDsByName().value("Hotspot"), ServiceID(uuid));

    const std::expected<DNSApplyNotice, DNSApplyError> onlyIPv4 = m_config->apply({"1.1.1.1"}, ServiceID(uuid));
    QVERIFY(!onlyIPv4);
    QCOMPARE(onlyIPv4.error(), DNSApplyError::configurationFailed(
                                   "This connection shares its network with other devices and takes no DNS servers."));

    const std::expected<DNSApplyNotice, DNSApplyError> mixed =
        m_config->apply({"1.1.1.1", "2606:4700:4700::1111"}, ServiceID(uuid));
    QVERIFY2(mixed, failure(mixed).constData());
    // The reason differs from that of a family that is turned off, though the servers are dropped
    // in the same way.
    QCOMPARE(mixed->leftOut, (QList<DNSApplyNotice::LeftOut>{{DNSApplyNotice::LeftOut::Family::ipv4,
                                                              DNSApplyNotice::LeftOut::Reason::sharesNetwork,
                                                              {"1.1.1.1"}}}));
    QCOMPARE(profileField(uuid, "ipv6.dns"), "2606:4700:4700::1111");
    QCOMPARE(profileField(uuid, "ipv4.dns"), "");
}

// In NetworkManager the lower DNS priority wins, and a negative one shuts out connections with a
// higher value. An exclusive switch therefore needs a value below zero and below all others, and
// it keeps the earlier values in the profile to give them back later.
void TestNetworkManagerStore::exclusiveSwitchGoesBelowEveryOtherConnection()
{
    // Beside "Wired Manual" (100 by default): a VPN-like connection with its own server and a routing domain at a
    // VPN's priority, on a veth pair of its own (the sandbox's kernel may have no dummy devices).
    const QString netns = qEnvironmentVariable("NIMBREL_SANDBOX_NETNS");
    QCOMPARE(QProcess::execute("ip", {"-n", netns, "link", "add", "corp0", "type", "veth", "peer", "name", "corp1"}),
             0);
    // Deleting one end of a veth pair removes the other too. Guards run in reverse order, so the
    // profile on this link is deleted before the link.
    auto removeLink = qScopeGuard([netns] { QProcess::execute("ip", {"-n", netns, "link", "del", "corp0"}); });
    // The tilde marks a domain used only to route queries, not to complete short names. The
    // priority of 50 is above zero, so the first exclusive switch does not have to go below it.
    QVERIFY(
        m_sandbox->nmcli({"connection",      "add",           "type",        "ethernet", "con-name",          "Corp",
                          "ifname",          "corp0",         "autoconnect", "no",       "ipv4.method",       "manual",
                          "ipv4.addresses",  "10.8.0.2/24",   "ipv4.dns",    "10.8.0.1", "ipv4.dns-priority", "50",
                          "ipv4.dns-search", "~corp.example", "ipv6.method", "disabled"}));
    const QString corp = uuidOf("Corp");
    const QString uuid = uuidOf("Wired Auto");
    const ServiceID wired(uuid);
    auto restore = qScopeGuard([this, corp, uuid] {
        m_sandbox->nmcli({"connection", "delete", corp});
        // Automatic DNS forgets what an exclusive switch remembered.
        m_config->applyAutomatic(ServiceID(uuid));
        m_sandbox->nmcli({"connection", "modify", uuid, "ipv4.dns-priority", "0", "ipv6.dns-priority", "0"});
    });
    QVERIFY(m_sandbox->nmcli({"connection", "up", corp}));
    QTRY_VERIFY(m_config->services().contains(NetworkServiceInfo{ServiceID(corp), "Corp", "Ethernet", "corp0", true}));
    // A priority of the user's own on one family, the default on the other.
    QVERIFY(m_sandbox->nmcli({"connection", "modify", uuid, "ipv6.dns-priority", "30"}));
    // Picks the lines the program itself keeps in the keyfile. They are sorted, so the order in
    // the file does not matter, and the result is empty when nothing is remembered.
    const auto remembered = [this, uuid] {
        QStringList lines = QString::fromUtf8(keyfile(uuid)).split(u'\n').filter("nimbrel.");
        lines.sort();
        return lines.join(u' ');
    };

    const auto exclusive = m_config->apply({"1.1.1.1", "2606:4700:4700::1111"}, wired, NetworkConfig::Reach::exclusive);
    QVERIFY2(exclusive, failure(exclusive).constData());
    // No other connection is below zero, so -1 is enough. Both families get it, whatever each of
    // them had before.
    QCOMPARE(profileField(uuid, "ipv4.dns-priority"), "-1");
    QCOMPARE(profileField(uuid, "ipv6.dns-priority"), "-1");
    QCOMPARE(profileField(uuid, "ipv4.dns"), "1.1.1.1");
    // Holds the value that was set and, for each family, the one it replaced: 0 for IPv4 and the
    // user's 30 for IPv6.
    QCOMPARE(remembered(),
             "nimbrel.dns-priority-exclusive=-1 nimbrel.dns-priority-ipv4=0 nimbrel.dns-priority-ipv6=30");
    QCOMPARE(deviceField("veth1", "IP4.DNS"), "1.1.1.1");

    // Another connection below zero: the switch goes below it, and the first memory stays.
    QVERIFY(m_sandbox->nmcli({"connection", "modify", corp, "ipv4.dns-priority", "-20"}));
    // The edit alone only changes the stored profile; bringing the connection up puts the new
    // priority in force.
    QVERIFY(m_sandbox->nmcli({"connection", "up", corp}));
    QTRY_VERIFY(m_config->services().contains(NetworkServiceInfo{ServiceID(corp), "Corp", "Ethernet", "corp0", true}));
    QVERIFY(m_config->apply({"1.1.1.1"}, wired, NetworkConfig::Reach::exclusive));
    // One below the lowest of the others: -20 - 1 = -21. IPv6 gets it too, although this list has
    // no IPv6 server.
    QCOMPARE(profileField(uuid, "ipv4.dns-priority"), "-21");
    QCOMPARE(profileField(uuid, "ipv6.dns-priority"), "-21");
    // The values to give back are still 0 and 30. Had the second switch remembered what it found,
    // they would now be -1 and the user's setting would be lost.
    QCOMPARE(remembered(),
             "nimbrel.dns-priority-exclusive=-21 nimbrel.dns-priority-ipv4=0 nimbrel.dns-priority-ipv6=30");

    // A switch without it gives back what the profile had and forgets.
    QVERIFY(m_config->apply({"9.9.9.9"}, wired));
    QCOMPARE(profileField(uuid, "ipv4.dns-priority"), "0");
    QCOMPARE(profileField(uuid, "ipv6.dns-priority"), "30");
    QCOMPARE(profileField(uuid, "ipv4.dns"), "9.9.9.9");
    QCOMPARE(remembered(), "");

    // So does automatic DNS.
    QVERIFY(m_config->apply({"1.1.1.1"}, wired, NetworkConfig::Reach::exclusive));
    QCOMPARE(profileField(uuid, "ipv6.dns-priority"), "-21");
    QVERIFY(m_config->applyAutomatic(wired));
    QCOMPARE(profileField(uuid, "ipv4.dns-priority"), "0");
    QCOMPARE(profileField(uuid, "ipv6.dns-priority"), "30");
    QCOMPARE(remembered(), "");

    // A priority the user sets while the switch holds is theirs: it stays.
    QVERIFY(m_config->apply({"1.1.1.1"}, wired, NetworkConfig::Reach::exclusive));
    QVERIFY(m_sandbox->nmcli({"connection", "modify", uuid, "ipv4.dns-priority", "70"}));
    QVERIFY(m_config->apply({"1.1.1.1"}, wired));
    // IPv4 no longer holds the -21 of the switch, so 70 counts as the user's choice and stays.
    // IPv6 still holds it and goes back to 30. The memory is dropped for both.
    QCOMPARE(profileField(uuid, "ipv4.dns-priority"), "70");
    QCOMPARE(profileField(uuid, "ipv6.dns-priority"), "30");
    QCOMPARE(remembered(), "");
}

// The same store and config have to live through the daemon going away and coming back, without
// being built again.
void TestNetworkManagerStore::followsNetworkManagerThroughARestart()
{
    // Asked for while the daemon still runs, since nmcli needs it.
    const ServiceID wiredManual(uuidOf("Wired Manual"));
    const std::expected<void, QString> stopped = m_sandbox->run({"stop-nm"});
    QVERIFY2(stopped, failure(stopped).constData());

    QTRY_VERIFY(m_config->services().isEmpty());
    QCOMPARE(m_config->availability(), NetworkStore::Availability::notRunning);
    // Unlike with a halted daemon, the client gives up its copy once the daemon has left the bus,
    // so the profile is unknown for now.
    QCOMPARE(m_config->currentDNS(wiredManual), DNSReadResult::unrecognizedService());
    const std::expected<DNSApplyNotice, DNSApplyError> write = m_config->apply({"1.1.1.1"}, wiredManual);
    QVERIFY(!write);
    QCOMPARE(write.error(), DNSApplyError::configurationFailed("NetworkManager is not running."));

    const std::expected<void, QString> started = m_sandbox->run({"start-nm"});
    QVERIFY2(started, failure(started).constData());
    // Compares the id instead of only looking for the name, so this is known to be the same
    // profile as before the restart. Starting takes longer than a usual change, hence the longer
    // limit.
    QTRY_VERIFY_WITH_TIMEOUT(m_config->serviceIDsByName().value("Wired Manual") == wiredManual, 30000);
    QCOMPARE(m_config->currentDNS(wiredManual), DNSReadResult::withServers({"9.9.9.9", "149.112.112.112"}));
    QCOMPARE(m_config->availability(), NetworkStore::Availability::available);
    // Writes the servers the profile already has: this shows that writing works with the new
    // daemon and leaves the sample data as it was.
    QVERIFY(m_config->apply({"9.9.9.9", "149.112.112.112"}, wiredManual));
}

// Provides a main() with an event loop but without a display. The event loop is needed for the
// D-Bus signals that keep the client's copy current.
QTEST_GUILESS_MAIN(TestNetworkManagerStore)
#include "tst_NetworkManagerStore.moc"
