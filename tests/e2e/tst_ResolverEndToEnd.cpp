#include "StatusNotifierHost.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/Sandbox.h"
#include "tests/support/StagedNimbrel.h"
#include "tests/support/UnprivilegedUser.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace nimbrel::test;

namespace {

// The preset's servers are a DNS responder on the addresses of "Wired Auto" (veth1), the connection that is
// switched. "Wired Manual" (veth0), the other active connection, has servers of its own: a second responder on its
// address. Both answer the looked-up name with the same address; their query logs tell which one was asked.
const QStringList presetServers{"10.87.2.10", "fd00:1::1"};
const QString otherServer = QStringLiteral("10.87.1.10");
const QString presetName = QStringLiteral("Sandbox DNS");
const QString switched = QStringLiteral("Wired Auto");
const QString other = QStringLiteral("Wired Manual");
// A connection like a VPN's: its own server, a routing domain, NetworkManager's priority for VPNs.
const QString vpn = QStringLiteral("Corp");
const QString vpnServer = QStringLiteral("10.87.5.10");

// The checks after a switch ask the preset's servers for a name of their own, so that their queries are never
// mistaken for the lookups of the test.
constexpr char checkedName[] = "missing.nimbrel.test";

enum class Route { tray, commandLine };

} // namespace

// A switch seen where it matters: a name looked up through the C library (getent, as applications look names up)
// inside the sandbox's network namespace, where /etc/resolv.conf is what the system uses in the sandbox's DNS mode
// (systemd-resolved's stub, or the file NetworkManager writes). The tray and `nimbrel` run as a desktop user,
// with the checks after a switch on.
class TestResolverEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void lookupsGoToThePresetsServers_data();
    void lookupsGoToThePresetsServers();
    void otherConnectionHoldsTheDefaultRoute();
    void onlyTheChosenServersAreAsked();

private:
    QString nmcli(const QStringList &arguments)
    {
        const auto output = m_sandbox->nmcli(arguments);
        return output ? *output : QStringLiteral("nmcli failed: ") + output.error();
    }
    bool resolvedMode() const { return qEnvironmentVariable("NIMBREL_SANDBOX_DNS") == "systemd-resolved"; }
    // Gives the profile a gateway, the other one none, and applies both.
    void routeOver(const QString &profile);
    // With `only`, `nimbrel use --only`.
    void choose(Route route, const QString &preset, bool only = false);
    // Looks the name up once through the C library; true when it was answered with the responders' address and
    // asked of the preset's servers and of the other connection's as given, and of the VPN-like connection's when
    // it runs (never, unless given). `m_lastLookup` says what happened.
    bool lookupAsks(bool presets, bool others, bool vpns = false);
    void expectLookups(bool presets, bool others, bool vpns = false);

    std::optional<Sandbox> m_sandbox;
    std::optional<UnprivilegedUser> m_user;
    std::unique_ptr<DnsResponder> m_preset;
    std::unique_ptr<DnsResponder> m_other;
    std::unique_ptr<DnsResponder> m_vpn;
    QString m_binary;
    QString m_home;
    QProcess m_tray;
    std::unique_ptr<StatusNotifierHost> m_host;
    QString m_item;
    QString m_lastLookup;
};

void TestResolverEndToEnd::initTestCase()
{
    const auto inside = insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    auto sandbox = Sandbox::attach();
    QVERIFY2(sandbox, sandbox ? "" : qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    QVERIFY2(resolvedMode() || qEnvironmentVariable("NIMBREL_SANDBOX_DNS") == "default",
             "run against a sandbox started with --dns default or --dns systemd-resolved");
    const auto reset = m_sandbox->run({"reset"});
    QVERIFY2(reset, reset ? "" : qPrintable(reset.error()));
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run under xvfb-run: the tray needs an X server");

    auto preset = DnsResponder::start(presetServers);
    QVERIFY2(preset, preset ? "" : qPrintable(preset.error()));
    m_preset = std::move(*preset);
    auto others = DnsResponder::start({otherServer});
    QVERIFY2(others, others ? "" : qPrintable(others.error()));
    m_other = std::move(*others);

    m_host = std::make_unique<StatusNotifierHost>(QDBusConnection::sessionBus());
    QVERIFY2(m_host->start(), "could not own org.kde.StatusNotifierWatcher: run under dbus-run-session");

    auto user = UnprivilegedUser::prepare();
    QVERIFY2(user, user ? "" : qPrintable(user.error()));
    m_user = *user;
    const auto staged = StagedNimbrel::prepare(*m_user, QStringLiteral(NIMBREL_BINARY),
                                               QStringLiteral(NIMBREL_TRAY_BINARY), QStringLiteral(NIMBREL_BUILD_DIR));
    QVERIFY2(staged, staged ? "" : qPrintable(staged.error()));
    m_binary = staged->binary;
    m_home = staged->home;
    const QString uuid = nmcli({"-g", "connection.uuid", "connection", "show", switched});
    QFile settings(m_home + "/config/Nimbrel/settings.json");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral(R"({"version": 2, "presets": [
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "%1", "servers": ["%2", "%3"]}],
        "visibleServices": ["%4"]})")
                       .arg(presetName, presetServers.at(0), presetServers.at(1), uuid)
                       .toUtf8());
    settings.close();
    QVERIFY(m_user->give(settings.fileName()));
    QFile options(m_home + "/config/Nimbrel/org.nimbrel.Nimbrel.conf");
    QVERIFY(options.open(QIODevice::WriteOnly));
    options.write(QStringLiteral("[checks]\nafterSwitch=true\nqueryName=%1\n").arg(checkedName).toUtf8());
    options.close();
    QVERIFY(m_user->give(options.fileName()));

    m_tray.setProcessEnvironment(staged->environment());
    m_tray.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy registered(m_host.get(), &StatusNotifierHost::StatusNotifierItemRegistered);
    const QStringList command = m_user->command(m_binary);
    m_tray.start(command.first(), command.mid(1));
    QVERIFY2(m_tray.waitForStarted(), qPrintable(m_tray.errorString()));
    QVERIFY2(registered.wait(20000), "Nimbrel registered no tray item with the panel");
    m_item = registered.first().first().toString();
}

void TestResolverEndToEnd::cleanupTestCase()
{
    if (m_tray.state() != QProcess::NotRunning) {
        m_tray.terminate();
        if (!m_tray.waitForFinished(5000))
            m_tray.kill();
        m_tray.waitForFinished();
    }
    m_preset.reset();
    m_other.reset();
    if (m_sandbox)
        QVERIFY(m_sandbox->run({"reset"}));
}

// Before every case the switched connection asks no server and holds the default route, as the connection a user
// switches mostly does; the other one asks its responder.
void TestResolverEndToEnd::init()
{
    nmcli({"connection", "modify", switched, "ipv4.dns", "", "ipv6.dns", "", "ipv4.ignore-auto-dns", "no",
           "ipv6.ignore-auto-dns", "no", "connection.dns-over-tls", "default"});
    nmcli({"connection", "modify", other, "ipv4.dns", otherServer});
    routeOver(switched);
}

void TestResolverEndToEnd::routeOver(const QString &profile)
{
    // Gateways that no one has: the namespace still has no way out.
    nmcli({"connection", "modify", switched, "ipv4.gateway", profile == switched ? "10.87.2.1" : ""});
    nmcli({"connection", "modify", other, "ipv4.gateway", profile == other ? "10.87.1.1" : ""});
    for (const QString device : {"veth0", "veth1"})
        QCOMPARE(nmcli({"device", "reapply", device}),
                 QStringLiteral("Connection successfully reapplied to device '%1'.").arg(device));
}

void TestResolverEndToEnd::choose(Route route, const QString &preset, bool only)
{
    const bool automatic = preset.isEmpty();
    if (route == Route::tray) {
        const QString label = QStringLiteral("    ") + (automatic ? QStringLiteral("Automatic (DHCP)") : preset);
        std::optional<int> id;
        bool under = false;
        for (const DBusMenuItem &item : m_host->openMenu(m_item)) {
            if (item.label().startsWith(switched + QStringLiteral("  \u00b7  ")))
                under = true;
            else if (item.properties.value("type").toString() == QLatin1StringView("separator"))
                under = false;
            else if (under && item.label() == label)
                id = item.id;
        }
        QVERIFY2(id, qPrintable("the menu has no " + label + " under " + switched));
        QVERIFY(m_host->click(m_item, *id));
    } else {
        QProcess cli;
        cli.setProcessEnvironment(m_tray.processEnvironment());
        QStringList arguments = automatic ? QStringList{"auto", "--connection", switched}
                                          : QStringList{"use", preset, "--connection", switched};
        if (only)
            arguments.append("--only");
        const QStringList command = m_user->command(m_binary, arguments);
        cli.start(command.first(), command.mid(1));
        QVERIFY(cli.waitForFinished(30000));
        QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
                 cli.readAllStandardError().constData());
    }
    const QString servers = automatic ? QString() : presetServers.first();
    QTRY_COMPARE_WITH_TIMEOUT(nmcli({"-g", "ipv4.dns", "connection", "show", switched}), servers, 10000);
}

bool TestResolverEndToEnd::lookupAsks(bool presets, bool others, bool vpns)
{
    const qsizetype presetBefore = m_preset->lookups();
    const qsizetype otherBefore = m_other->lookups();
    const qsizetype vpnBefore = m_vpn ? m_vpn->lookups() : 0;
    QProcess getent;
    getent.start("getent", {"hosts", DnsResponder::answeredName});
    if (!getent.waitForFinished(12000)) {
        getent.kill();
        getent.waitForFinished();
    }
    // A responder logs a query before it answers it: its line is in the pipe already, for this process to read.
    QTest::qWait(100);
    const bool presetAsked = m_preset->lookups() > presetBefore;
    const bool otherAsked = m_other->lookups() > otherBefore;
    const bool vpnAsked = m_vpn && m_vpn->lookups() > vpnBefore;
    const QString output = QString::fromUtf8(getent.readAllStandardOutput()).simplified();
    QFile resolvConf("/etc/resolv.conf");
    const QString used = resolvConf.open(QIODevice::ReadOnly) ? QString::fromUtf8(resolvConf.readAll()).simplified()
                                                              : resolvConf.errorString();
    m_lastLookup =
        QStringLiteral("getent printed \"%1\" (exit status %2); the preset's servers were%3 asked, the "
                       "other connection's were%4 asked, the VPN-like one's were%5 asked; /etc/resolv.conf: %6")
            .arg(output)
            .arg(getent.exitCode())
            .arg(QString::fromLatin1(presetAsked ? "" : " not"), QString::fromLatin1(otherAsked ? "" : " not"),
                 QString::fromLatin1(vpnAsked ? "" : " not"), used);
    return output == QStringLiteral("10.87.9.9 %1").arg(QString::fromLatin1(DnsResponder::answeredName)) &&
           presetAsked == presets && otherAsked == others && vpnAsked == vpns;
}

// NetworkManager and systemd-resolved take a moment to apply a change: the lookup is tried again until it goes
// where it should, for up to 15 s (counted in time: one lookup may take seconds).
void TestResolverEndToEnd::expectLookups(bool presets, bool others, bool vpns)
{
    const QDeadlineTimer deadline(15000);
    bool went = lookupAsks(presets, others, vpns);
    while (!went && !deadline.hasExpired()) {
        QTest::qWait(200);
        went = lookupAsks(presets, others, vpns);
    }
    QVERIFY2(went, qPrintable(m_lastLookup));
}

void TestResolverEndToEnd::lookupsGoToThePresetsServers_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("dnsOverTls");

    QTest::newRow("from the tray") << Route::tray << "default";
    QTest::newRow("with nimbrel use") << Route::commandLine << "default";
    // Required by the user or another tool. Left on with plain servers, systemd-resolved would ask them only over TLS
    // (port 853, where they do not listen) and every lookup would fail; NetworkManager's resolv.conf has no TLS.
    QTest::newRow("from the tray, the profile required DNS over TLS") << Route::tray << "yes";
    QTest::newRow("with nimbrel use, the profile required DNS over TLS") << Route::commandLine << "yes";
}

void TestResolverEndToEnd::lookupsGoToThePresetsServers()
{
    QFETCH(Route, route);
    QFETCH(QString, dnsOverTls);
    nmcli({"connection", "modify", switched, "connection.dns-over-tls", dnsOverTls});
    QCOMPARE(nmcli({"device", "reapply", "veth1"}), "Connection successfully reapplied to device 'veth1'.");

    const qsizetype checksBefore = m_preset->queries().filter(checkedName).size();
    choose(route, presetName);
    if (QTest::currentTestFailed())
        return;
    // What the system does with the other connection's servers, in both modes: it leaves them unasked, as the
    // switched connection holds the default route. NetworkManager lists that connection's servers first in
    // resolv.conf (at equal DNS priority), and the C library asks the first line while it answers; to systemd-resolved
    // it gives only that link the default-route flag, so the other link is asked only for its own domain
    // (example.test). Without a default route on either link, systemd-resolved asks both.
    expectLookups(true, false);
    if (QTest::currentTestFailed())
        return;
    // The tray checks the new servers after its switch; the command line leaves that to the user.
    if (route == Route::tray)
        QTRY_VERIFY_WITH_TIMEOUT(m_preset->queries().filter(checkedName).size() > checksBefore, 10000);

    choose(route, {});
    if (QTest::currentTestFailed())
        return;
    expectLookups(false, true);
}

// The same switch while the other connection holds the default route: what the system does then is what a user who
// switches the connection without it gets.
void TestResolverEndToEnd::otherConnectionHoldsTheDefaultRoute()
{
    routeOver(other);
    choose(Route::commandLine, presetName);
    if (QTest::currentTestFailed())
        return;
    // The preset's servers are never asked: resolv.conf lists them after the other connection's, and
    // systemd-resolved sends names without a domain of a link only to the link with the default route.
    expectLookups(false, true);
    if (QTest::currentTestFailed())
        return;
    choose(Route::commandLine, {});
    if (QTest::currentTestFailed())
        return;
    expectLookups(false, true);
}

// `nimbrel use --only` beside a second connection with its own server and the default route, and a VPN-like
// connection at a VPN's priority with a routing domain: every lookup goes to the preset's servers alone, those for
// the VPN's domain too, until a switch without it gives the connection its priorities back.
void TestResolverEndToEnd::onlyTheChosenServersAreAsked()
{
    // With resolv.conf, the other connection holds the default route. Under systemd-resolved the switched one does:
    // measured with NetworkManager 1.42, an exclusive link without the default route loses its servers in
    // systemd-resolved as soon as the link with it is reapplied, and the other link is asked again.
    routeOver(resolvedMode() ? switched : other);
    // A veth pair stands in for the VPN's device (the sandbox's kernel may have no dummy devices).
    QCOMPARE(QProcess::execute("ip", {"link", "add", "corp0", "type", "veth", "peer", "name", "corp1"}), 0);
    auto removeVpn = qScopeGuard([this] {
        nmcli({"connection", "delete", vpn});
        QProcess::execute("ip", {"link", "del", "corp0"});
        m_vpn.reset();
    });
    auto responder = DnsResponder::start({vpnServer});
    QVERIFY2(responder, responder ? "" : qPrintable(responder.error()));
    m_vpn = std::move(*responder);
    nmcli({"connection",
           "add",
           "type",
           "ethernet",
           "con-name",
           vpn,
           "ifname",
           "corp0",
           "autoconnect",
           "no",
           "ipv4.method",
           "manual",
           "ipv4.addresses",
           vpnServer + "/24",
           "ipv4.dns",
           vpnServer,
           "ipv4.dns-priority",
           "50",
           "ipv4.dns-search",
           "~corp.example",
           "ipv6.method",
           "disabled"});
    QVERIFY(nmcli({"connection", "up", vpn}).contains("successfully activated"));

    choose(Route::commandLine, presetName, true);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(nmcli({"-g", "ipv4.dns-priority", "connection", "show", switched}), "-1");
    QCOMPARE(nmcli({"-g", "ipv6.dns-priority", "connection", "show", switched}), "-1");
    expectLookups(true, false, false);
    if (QTest::currentTestFailed())
        return;
    // The VPN's own domain goes to the preset's servers as well.
    const qsizetype vpnBefore = m_vpn->queries().size();
    QProcess::execute("getent", {"hosts", "intranet.corp.example"});
    QTest::qWait(100);
    QVERIFY2(!m_preset->queries().filter("intranet.corp.example").isEmpty(), qPrintable(m_lastLookup));
    QCOMPARE(m_vpn->queries().size(), vpnBefore);

    // A switch without it: the priorities the profile had, and the VPN's domain goes to the VPN's server again.
    choose(Route::commandLine, presetName);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(nmcli({"-g", "ipv4.dns-priority", "connection", "show", switched}), "0");
    QCOMPARE(nmcli({"-g", "ipv6.dns-priority", "connection", "show", switched}), "0");
    const QDeadlineTimer deadline(15000);
    bool vpnAsked = false;
    while (!vpnAsked && !deadline.hasExpired()) {
        QProcess::execute("getent", {"hosts", "intranet.corp.example"});
        QTest::qWait(100);
        vpnAsked = !m_vpn->queries().filter("intranet.corp.example").isEmpty();
    }
    QVERIFY2(vpnAsked, "the VPN-like connection's server was not asked for its own domain again");
    choose(Route::commandLine, {});
}

QTEST_GUILESS_MAIN(TestResolverEndToEnd)
#include "tst_ResolverEndToEnd.moc"
