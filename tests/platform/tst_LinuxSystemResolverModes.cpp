#include "core/OtherServers.h"
#include "core/SwitchCheckRules.h"
#include "platform/linux/LinuxSystemResolver.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/ResolverReading.h"
#include "tests/support/Sandbox.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;

namespace {

QString joined(const SystemResolver::Servers &servers)
{
    return servers ? servers->join(u' ') : QStringLiteral("error: ") + servers.error();
}

// "Wired Auto" runs on veth1, "Wired Manual" (9.9.9.9, 149.112.112.112) on veth0.
const QString wiredAuto = QStringLiteral("veth1");
const QString wiredManual = QStringLiteral("veth0");

// What the targets say, for a failure message.
QString described(const SystemResolver::Targets &targets)
{
    if (!targets)
        return QStringLiteral("error: ") + targets.error();
    QStringList parts;
    for (const LookupTarget &target : *targets)
        parts.append(
            QStringLiteral("%1[%2]: %3").arg(target.device).arg(int(target.source)).arg(target.servers.join(u' ')));
    return parts.join(QStringLiteral("; "));
}

// Looks the name up through the C library, as applications do; whether it resolved.
bool lookUp()
{
    QProcess getent;
    getent.start("getent", {"hosts", test::DnsResponder::answeredName});
    if (!getent.waitForFinished(12000)) {
        getent.kill();
        getent.waitForFinished();
        return false;
    }
    return getent.exitCode() == 0;
}

// What `nimbrel status --all --json` says of who else is asked besides the connection's servers ("othersAsked"),
// compact; the settings are a folder of the test's own.
QString statusOthersAsked(const QString &connection, const QString &configHome)
{
    QProcess nimbrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configHome);
    nimbrel.setProcessEnvironment(environment);
    nimbrel.start(NIMBREL_BINARY, {"status", "--all", "--json"});
    if (!nimbrel.waitForFinished(10000) || nimbrel.exitCode() != 0)
        return "nimbrel status failed: " + QString::fromUtf8(nimbrel.readAllStandardError());
    const QJsonArray connections =
        QJsonDocument::fromJson(nimbrel.readAllStandardOutput()).object().value("connections").toArray();
    for (const QJsonValue entry : connections) {
        const QJsonObject object = entry.toObject();
        if (object.value("name").toString() == connection) {
            const QJsonValue others = object.value("othersAsked");
            return others.isObject()
                       ? QString::fromUtf8(QJsonDocument(others.toObject()).toJson(QJsonDocument::Compact))
                       : QStringLiteral("null");
        }
    }
    return "no connection " + connection;
}

bool resolvConfMentions(const QByteArray &text)
{
    QFile file(QString::fromLatin1(LinuxSystemResolver::defaultResolvConf));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

} // namespace

// What the system's resolver uses after NetworkManager took new servers, against the sandbox started in one of the
// ways NetworkManager hands DNS to the system (NIMBREL_TEST_DNS_MODE, as `nm-sandbox start --dns`): systemd-resolved
// gets the link's servers, NetworkManager writes the resolv.conf the namespace's programs read, or nobody gets them.
class TestLinuxSystemResolverModes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void newServersWhereTheSystemSendsLookups();
    void serversPastTheThirdLine_data();
    void serversPastTheThirdLine();
    void whoElseIsAsked();
    void globalDnsIsNamed();

private:
    // Gives "Wired Auto" these servers at this DNS priority and waits until NetworkManager hands them out.
    void switchWiredAuto(const QStringList &ipv4, const QStringList &ipv6, int priority);
    QString nmcli(const QStringList &arguments)
    {
        const auto output = m_sandbox->nmcli(arguments);
        return output ? *output : QStringLiteral("nmcli failed: ") + output.error();
    }

    std::optional<test::Sandbox> m_sandbox;
    QString m_mode;
    QTemporaryDir m_dir;
};

void TestLinuxSystemResolverModes::initTestCase()
{
    const auto inside = test::insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    const auto sandbox = test::Sandbox::attach();
    QVERIFY2(sandbox, sandbox ? "" : qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    m_mode = qEnvironmentVariable("NIMBREL_TEST_DNS_MODE");

    // The sandbox runs in the mode the test was registered for.
    QDBusMessage get =
        QDBusMessage::createMethodCall("org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager/DnsManager",
                                       "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.freedesktop.NetworkManager.DnsManager") << QString("Mode");
    const QDBusMessage reply = QDBusConnection::systemBus().call(get, QDBus::Block, 5000);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments().value(0).value<QDBusVariant>().variant().toString(), m_mode);
}

void TestLinuxSystemResolverModes::init()
{
    const auto reset = m_sandbox->run({"reset"});
    QVERIFY2(reset, reset ? "" : qPrintable(reset.error()));
}

void TestLinuxSystemResolverModes::cleanupTestCase()
{
    if (m_sandbox)
        QVERIFY(m_sandbox->run({"reset"}));
}

void TestLinuxSystemResolverModes::switchWiredAuto(const QStringList &ipv4, const QStringList &ipv6, int priority)
{
    const QString rank = QString::number(priority);
    const auto modified = m_sandbox->nmcli({"connection", "modify", "Wired Auto", "ipv4.dns", ipv4.join(u','),
                                            "ipv4.ignore-auto-dns", "yes", "ipv4.dns-priority", rank, "ipv6.dns",
                                            ipv6.join(u','), "ipv6.ignore-auto-dns", "yes", "ipv6.dns-priority", rank});
    QVERIFY2(modified, modified ? "" : qPrintable(modified.error()));
    const auto reapplied = m_sandbox->nmcli({"device", "reapply", wiredAuto});
    QVERIFY2(reapplied, reapplied ? "" : qPrintable(reapplied.error()));
    QTRY_VERIFY_WITH_TIMEOUT(nmcli({"-g", "IP4.DNS", "device", "show", wiredAuto}).contains(ipv4.first()), 10000);
}

void TestLinuxSystemResolverModes::newServersWhereTheSystemSendsLookups()
{
    // In "none" mode the namespace's programs read a resolv.conf nobody writes: a file of the test's own here.
    QFile own(m_dir.filePath("resolv.conf"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("nameserver 10.87.2.53\n");
    own.close();
    LinuxSystemResolver resolver(m_mode == "none" ? own.fileName()
                                                  : QString::fromLatin1(LinuxSystemResolver::defaultResolvConf));

    // Ranked before "Wired Manual" (100), so that NetworkManager lists them first where it writes one list.
    const QStringList servers{"10.87.1.10", "fd00:1::1"};
    switchWiredAuto({"10.87.1.10"}, {"fd00:1::1"}, 50);
    if (m_mode == "none") {
        // NetworkManager hands the servers out (its Configuration lists them), but to nobody: the system keeps
        // sending lookups where it did.
        QTest::qWait(300);
        QCOMPARE(test::readServersNow(resolver, wiredAuto), QStringList{"10.87.2.53"});
        return;
    }
    QTRY_VERIFY2_WITH_TIMEOUT(
        SwitchCheckRules::isInUse(servers, test::readServersNow(resolver, wiredAuto).value_or(QStringList())),
        qPrintable(joined(test::readServersNow(resolver, wiredAuto))), 10000);
    const SystemResolver::Servers other = test::readServersNow(resolver, wiredManual);
    if (m_mode == "systemd-resolved") {
        // systemd-resolved keeps servers per link, and NetworkManager lets only the best ranked link take names
        // without a routing domain: "Wired Manual"'s servers, ranked after, are asked for its own domain alone.
        QVERIFY2(!test::readServersNow(resolver, wiredAuto)->contains("9.9.9.9"),
                 qPrintable(joined(test::readServersNow(resolver, wiredAuto))));
        QVERIFY2(other && !other->contains("9.9.9.9") && !other->contains("10.87.1.10"), qPrintable(joined(other)));
    } else {
        // One file for every device: the new servers, then the first of "Wired Manual"'s.
        QCOMPARE(other, test::readServersNow(resolver, wiredAuto));
        QCOMPARE(other, (QStringList{"10.87.1.10", "fd00:1::1", "9.9.9.9"}));
    }
}

void TestLinuxSystemResolverModes::serversPastTheThirdLine_data()
{
    QTest::addColumn<QStringList>("ipv4");
    QTest::addColumn<QStringList>("ipv6");
    QTest::addColumn<int>("priority");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("inUse");

    // Only the first three are asked, all of them its own: as many as the system asks.
    QTest::newRow("four servers of its own")
        << QStringList{"10.87.1.10", "10.87.1.11", "10.87.1.12", "10.87.1.13"} << QStringList{} << 50
        << QStringList{"10.87.1.10", "10.87.1.11", "10.87.1.12"} << true;
    QTest::newRow("two after another connection's two")
        << QStringList{"10.87.1.10"} << QStringList{"fd00:1::1"} << 200
        << QStringList{"9.9.9.9", "149.112.112.112", "10.87.1.10"} << false;
}

void TestLinuxSystemResolverModes::serversPastTheThirdLine()
{
    QFETCH(QStringList, ipv4);
    QFETCH(QStringList, ipv6);
    QFETCH(int, priority);
    QFETCH(QStringList, asked);
    QFETCH(bool, inUse);
    if (m_mode != "default")
        QSKIP("Only where NetworkManager writes resolv.conf does one list hold every connection's servers.");
    LinuxSystemResolver resolver;
    switchWiredAuto(ipv4, ipv6, priority);
    // NetworkManager writes every server of both connections; the C library asks those of the first three lines.
    const QByteArray last = (ipv6.isEmpty() ? ipv4 : ipv6).last().toLatin1();
    QTRY_VERIFY_WITH_TIMEOUT(resolvConfMentions(last), 10000);
    const SystemResolver::Servers found = test::readServersNow(resolver, wiredAuto);
    QCOMPARE(found, asked);
    QCOMPARE(SwitchCheckRules::isInUse(ipv4 + ipv6, *found), inUse);
}

void TestLinuxSystemResolverModes::whoElseIsAsked()
{
    if (m_mode == "none")
        QSKIP("NetworkManager hands DNS to nobody: who else is asked is the resolver's business alone.");
    LinuxSystemResolver resolver;
    // Each connection's server is a responder on its own address, so that its log shows who was asked.
    auto manual = test::DnsResponder::start({"10.87.1.10"});
    QVERIFY2(manual, manual ? "" : qPrintable(manual.error()));
    auto automatic = test::DnsResponder::start({"10.87.2.10"});
    QVERIFY2(automatic, automatic ? "" : qPrintable(automatic.error()));
    const auto modified = m_sandbox->nmcli({"connection", "modify", "Wired Manual", "ipv4.dns", "10.87.1.10"});
    QVERIFY2(modified, modified ? "" : qPrintable(modified.error()));
    QVERIFY(m_sandbox->nmcli({"device", "reapply", wiredManual}));
    // Two connections with servers at the same priority.
    switchWiredAuto({"10.87.2.10"}, {}, 100);
    const QStringList chosen{"10.87.1.10"};
    const auto finding = [&] {
        return OtherServers::find(chosen, wiredManual, test::readTargetsNow(resolver).value_or(QList<LookupTarget>()));
    };
    const LookupTarget wiredAutoTarget{LookupTarget::Source::connection, wiredAuto, {}, {"10.87.2.10"}};
    QTRY_VERIFY2_WITH_TIMEOUT(finding() ==
                                  (OtherServers::Finding{OtherServers::Finding::Kind::also, {wiredAutoTarget}}),
                              qPrintable(described(test::readTargetsNow(resolver))), 10000);
    QCOMPARE(statusOthersAsked("Wired Manual", m_dir.path()),
             R"({"how":"also","others":[{"connection":"Wired Auto","device":"veth1","servers":["10.87.2.10"],)"
             R"("source":"connection"}]})");
    if (m_mode == "systemd-resolved") {
        // systemd-resolved sends each lookup to both links.
        QVERIFY(lookUp());
        QTRY_VERIFY_WITH_TIMEOUT((*manual)->lookups() > 0 && (*automatic)->lookups() > 0, 5000);
    }

    // A VPN-like connection ranked first (dns-priority 50, as NetworkManager ranks VPNs) with a routing domain, on a
    // link of the test's own.
    QProcess ip;
    ip.start("ip", {"link", "add", "veth2", "type", "veth", "peer", "name", "veth3"});
    QVERIFY(ip.waitForFinished(5000) && ip.exitCode() == 0);
    const auto removeLink = qScopeGuard([] { QProcess::execute("ip", {"link", "del", "veth2"}); });
    auto office = test::DnsResponder::start({"10.8.0.2"});
    const auto added = m_sandbox->nmcli(
        {"connection",        "add",         "type",        "ethernet", "ifname",          "veth2",
         "con-name",          "Office VPN",  "autoconnect", "no",       "ipv4.method",     "manual",
         "ipv4.addresses",    "10.8.0.2/24", "ipv4.dns",    "10.8.0.2", "ipv4.dns-search", "~corp.example",
         "ipv4.dns-priority", "50",          "ipv6.method", "disabled"});
    QVERIFY2(added, added ? "" : qPrintable(added.error()));
    const auto removeProfile = qScopeGuard([this] { m_sandbox->nmcli({"connection", "delete", "Office VPN"}); });
    const auto up = m_sandbox->nmcli({"connection", "up", "Office VPN"});
    QVERIFY2(up, up ? "" : qPrintable(up.error()));
    QVERIFY2(office, office ? "" : qPrintable(office.error()));
    const LookupTarget vpnTarget{LookupTarget::Source::connection, "veth2", {}, {"10.8.0.2"}};
    if (m_mode == "systemd-resolved") {
        // The VPN takes names without a routing domain: the connection's own server is not asked at all.
        QTRY_VERIFY2_WITH_TIMEOUT(finding() ==
                                      (OtherServers::Finding{OtherServers::Finding::Kind::instead, {vpnTarget}}),
                                  qPrintable(described(test::readTargetsNow(resolver))), 10000);
        QCOMPARE(statusOthersAsked("Wired Manual", m_dir.path()),
                 R"({"how":"instead","others":[{"connection":"Office VPN","device":"veth2","servers":["10.8.0.2"],)"
                 R"("source":"connection"}]})");
        const qsizetype before = (*manual)->lookups();
        QVERIFY(lookUp());
        QTRY_VERIFY_WITH_TIMEOUT((*office)->lookups() > 0, 5000);
        QCOMPARE((*manual)->lookups(), before);
    } else {
        // One file: the VPN's server on the first line, then both connections' servers; the C library asks the
        // first one that answers.
        QTRY_VERIFY2_WITH_TIMEOUT(
            finding() == (OtherServers::Finding{OtherServers::Finding::Kind::also, {vpnTarget, wiredAutoTarget}}),
            qPrintable(described(test::readTargetsNow(resolver))), 10000);
        QCOMPARE(statusOthersAsked("Wired Manual", m_dir.path()),
                 R"({"how":"also","others":[{"connection":"Office VPN","device":"veth2","servers":["10.8.0.2"],)"
                 R"("source":"connection"},{"connection":"Wired Auto","device":"veth1","servers":["10.87.2.10"],)"
                 R"("source":"connection"}]})");
        const qsizetype before = (*manual)->lookups();
        QVERIFY(lookUp());
        QTRY_VERIFY_WITH_TIMEOUT((*office)->lookups() > 0, 5000);
        QCOMPARE((*manual)->lookups(), before);
    }
}

namespace {

// Sets NetworkManager's global DNS configuration: these servers for every name, or none for an empty list.
bool setGlobalDns(const QStringList &servers)
{
    QVariantMap configuration;
    if (!servers.isEmpty()) {
        configuration.insert(
            "domains", QVariant::fromValue(QVariantMap{{"*", QVariant::fromValue(QVariantMap{{"servers", servers}})}}));
    }
    QDBusMessage set = QDBusMessage::createMethodCall(
        "org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager", "org.freedesktop.DBus.Properties", "Set");
    set << QString("org.freedesktop.NetworkManager") << QString("GlobalDnsConfiguration")
        << QVariant::fromValue(QDBusVariant(configuration));
    return QDBusConnection::systemBus().call(set, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

} // namespace

void TestLinuxSystemResolverModes::globalDnsIsNamed()
{
    if (m_mode != "default")
        QSKIP("Only where NetworkManager writes resolv.conf does its global DNS configuration reach the system.");
    auto global = test::DnsResponder::start({"10.87.1.10"});
    QVERIFY2(global, global ? "" : qPrintable(global.error()));
    QVERIFY(setGlobalDns({"10.87.1.10"}));
    const auto cleared = qScopeGuard([] { setGlobalDns({}); });
    LinuxSystemResolver resolver;
    const LookupTarget globalTarget{LookupTarget::Source::globalDns, {}, {}, {"10.87.1.10"}};
    // "Wired Manual" keeps its servers, and none of them is asked.
    QTRY_VERIFY2_WITH_TIMEOUT(OtherServers::find({"9.9.9.9", "149.112.112.112"}, wiredManual,
                                                 test::readTargetsNow(resolver).value_or(QList<LookupTarget>())) ==
                                  (OtherServers::Finding{OtherServers::Finding::Kind::instead, {globalTarget}}),
                              qPrintable(described(test::readTargetsNow(resolver))), 10000);
    QCOMPARE(statusOthersAsked("Wired Manual", m_dir.path()),
             R"({"how":"instead","others":[{"connection":null,"device":null,"servers":["10.87.1.10"],)"
             R"("source":"globalDns"}]})");
    QVERIFY(lookUp());
    QTRY_VERIFY_WITH_TIMEOUT((*global)->lookups() > 0, 5000);
}

QTEST_GUILESS_MAIN(TestLinuxSystemResolverModes)
#include "tst_LinuxSystemResolverModes.moc"
