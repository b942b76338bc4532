/*
 * Tests how the servers the Linux resolver uses are worked out from resolv.conf text, from
 * NetworkManager's D-Bus configuration and from a running systemd-resolved. The two table-driven
 * tests call ResolvConf's static functions on plain text and lists; the others write a file into a
 * shared temporary folder, hand it to a LinuxSystemResolver and read its servers for one device.
 * Setup starts the daemon and gives veth1 two servers, which the stub tests later look for. Qt
 * Test runs the slots in the order they are declared, and the last test stops the daemon, so a
 * test that needs it has to come before that one.
 */
#include "platform/linux/LinuxSystemResolver.h"
#include "platform/linux/ResolvConf.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/ResolverReading.h"
#include "tests/support/Sandbox.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <net/if.h>

using namespace nimbrel;

// What the system's resolver uses on Linux: the lines of a resolv.conf, and a real systemd-resolved run inside
// the sandbox's network namespace on the sandbox's bus, where nothing it might send leaves the namespace.
class TestLinuxSystemResolver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void resolvConfIsReadAsTheCLibraryReadsIt_data();
    void resolvConfIsReadAsTheCLibraryReadsIt();
    void onlyTheFirstThreeServersAreAsked_data();
    void onlyTheFirstThreeServersAreAsked();
    void readsTheFileItIsGiven();
    void readsTheFileWithoutNetworkManager();
    void readsNetworkManagersConfiguration();
    void asksSystemdResolvedBehindItsStub();
    void leavesOutALinkThatTakesNoNames();
    void saysWhenSystemdResolvedDoesNotAnswer();

private:
    // Shared by the tests and lasting for the whole run. Tests reuse the names resolv.conf and
    // stub-resolv.conf, and opening with WriteOnly empties what an earlier test left there.
    QTemporaryDir m_dir;
    // Started once in initTestCase and stopped by cleanupTestCase, which the last test also calls
    // early.
    QProcess m_resolved;
    QString m_resolvedSkipped; // why no systemd-resolved runs
};

void TestLinuxSystemResolver::initTestCase()
{
    // Checked before a daemon is started or the bus is called. A failure in initTestCase makes Qt
    // Test run none of the test functions.
    const auto inside = test::insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    const auto sandbox = test::Sandbox::attach();
    QVERIFY2(sandbox, sandbox ? "" : qPrintable(sandbox.error()));

    // systemd-resolved from Debian's package, unpacked but not installed (scripts/systemd-resolved-binary), in a
    // /run of its own.
    const QString program = QStringLiteral(NIMBREL_RESOLVED_BINARY);
    // A missing binary is no failure: the reason is kept, the two tests that need the daemon skip
    // with it, and the rest still run.
    if (!QFileInfo(program).isExecutable()) {
        m_resolvedSkipped = program + QStringLiteral(" is missing: scripts/systemd-resolved-binary could not fetch it");
        return;
    }
    m_resolved.setProcessChannelMode(QProcess::ForwardedChannels);
    // The mount namespace keeps the tmpfs on /run/systemd out of sight of other processes. The
    // program's path follows the script, so the shell sees it as $0. unshare and sh each replace
    // themselves by exec, so the process QProcess holds becomes the daemon itself, and terminate()
    // reaches it directly.
    m_resolved.start(
        QStringLiteral("unshare"),
        {"-m", "--propagation", "private", "sh", "-c",
         "mkdir -p /run/systemd && mount -t tmpfs -o mode=755 nimbrel-resolved /run/systemd && exec \"$0\"", program});
    // This tells no more than that unshare was launched. The daemon can take calls once its name
    // is on the bus, which the next step waits for.
    QVERIFY(m_resolved.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::systemBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.resolve1")),
        10000);

    // What NetworkManager hands systemd-resolved where it manages DNS through it: the link's servers.
    const QString link = QString::number(::if_nametoindex("veth1"));
    const int set = QProcess::execute(QStringLiteral("busctl"), {"--address=" + sandbox->busAddress(),
                                                                 "call",
                                                                 "org.freedesktop.resolve1",
                                                                 "/org/freedesktop/resolve1",
                                                                 "org.freedesktop.resolve1.Manager",
                                                                 "SetLinkDNS",
                                                                 "ia(iay)",
                                                                 link,
                                                                 "2",
                                                                 "2",
                                                                 "4",
                                                                 "10",
                                                                 "87",
                                                                 "1",
                                                                 "10",
                                                                 "10",
                                                                 "16",
                                                                 "253",
                                                                 "0",
                                                                 "0",
                                                                 "1",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "0",
                                                                 "1"});
    // execute() gives a negative number when busctl cannot start or crashes, so this catches those
    // cases as well as a refused call.
    QCOMPARE(set, 0);
}

void TestLinuxSystemResolver::cleanupTestCase()
{
    // Makes a second call harmless: after the last test has stopped the daemon, or when it was
    // never started, there is nothing left to do.
    if (m_resolved.state() != QProcess::NotRunning) {
        m_resolved.terminate();
        if (!m_resolved.waitForFinished(5000))
            m_resolved.kill();
        // Collects the process after kill(), which does not wait by itself. If it has already
        // finished, this returns at once.
        m_resolved.waitForFinished();
    }
}

void TestLinuxSystemResolver::resolvConfIsReadAsTheCLibraryReadsIt_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("nameservers");

    QTest::newRow("written by NetworkManager")
        << QByteArray("# Generated by NetworkManager\nsearch example.test\nnameserver 10.0.0.1\nnameserver "
                      "2620:fe::fe\n# NOTE: the libc resolver may not support more than 3 nameservers.\n")
        << QStringList{"10.0.0.1", "2620:fe::fe"};
    // Blanks and tabs both separate the keyword from the address, and what follows the address is
    // ignored. A line that starts with ; or # is a comment.
    QTest::newRow("a tab, a comment after the address")
        << QByteArray("nameserver\t192.168.1.1 # the router\n;nameserver 10.9.9.9\n#nameserver 10.9.9.8\n")
        << QStringList{"192.168.1.1"};
    // As glibc reads it (res_init): the keyword first on the line, the address up to the next blank or tab.
    QTest::newRow("not first on its line: the C library passes over it")
        << QByteArray("  nameserver 10.0.0.1\n\tnameserver 10.0.0.2\n") << QStringList{};
    QTest::newRow("no address: left out")
        << QByteArray("nameserver 10.0.0.2;x\nnameserver dns.example\nnameserver\nnameserver10.0.0.3\nnameserver "
                      "10.0.0.4\r\nnameserver 10.0.0.5\n")
        << QStringList{"10.0.0.5"};
    QTest::newRow("the spellings the C library takes")
        << QByteArray("nameserver 127.1\nnameserver 010.0.0.1\nnameserver FE80::1%veth0\nnameserver 2620:FE::00FE\n")
        << QStringList{"127.0.0.1", "8.0.0.1", "fe80::1%veth0", "2620:fe::fe"};
    QTest::newRow("systemd-resolved's stub")
        << QByteArray("nameserver 127.0.0.53\noptions edns0 trust-ad\nsearch .\n") << QStringList{"127.0.0.53"};
    // The keyword has to match as a whole word: "nameservers" is a different one.
    QTest::newRow("no nameserver line") << QByteArray("options rotate\nnameservers 1.1.1.1\n") << QStringList{};
}

void TestLinuxSystemResolver::resolvConfIsReadAsTheCLibraryReadsIt()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, nameservers);
    QCOMPARE(ResolvConf::nameservers(contents), nameservers);
    // The expectation is derived from the row's own list, so the table needs no column for it. The
    // stub's row is the one where it is true.
    QCOMPARE(ResolvConf::pointsAtResolved(nameservers), nameservers.contains("127.0.0.53"));
}

void TestLinuxSystemResolver::onlyTheFirstThreeServersAreAsked_data()
{
    QTest::addColumn<QStringList>("nameservers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("throughResolved");

    QTest::newRow("three") << QStringList{"10.0.0.1", "10.0.0.2", "fd00::3"}
                           << QStringList{"10.0.0.1", "10.0.0.2", "fd00::3"} << false;
    QTest::newRow("a fourth is never asked") << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}
                                             << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"} << false;
    // The stub stands fourth here, so it is cut off and systemd-resolved does not count as being
    // used.
    QTest::newRow("the stub after the third is never asked")
        << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "127.0.0.53"}
        << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"} << false;
    QTest::newRow("the stub among the three") << QStringList{"10.0.0.1", "127.0.0.53", "10.0.0.3", "10.0.0.4"}
                                              << QStringList{"10.0.0.1", "127.0.0.53", "10.0.0.3"} << true;
    QTest::newRow("none") << QStringList{} << QStringList{} << false;
}

void TestLinuxSystemResolver::onlyTheFirstThreeServersAreAsked()
{
    QFETCH(QStringList, nameservers);
    QFETCH(QStringList, asked);
    QFETCH(bool, throughResolved);
    QCOMPARE(ResolvConf::asked(nameservers), asked);
    QCOMPARE(ResolvConf::pointsAtResolved(ResolvConf::asked(nameservers)), throughResolved);
}

void TestLinuxSystemResolver::readsTheFileItIsGiven()
{
    QFile file(m_dir.filePath("resolv.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nameserver 10.0.0.1\nnameserver 10.0.0.2\nnameserver 10.0.0.3\nnameserver 10.0.0.4\n");
    // Closing writes out the buffered text, so the resolver, which opens the file by its name,
    // finds it complete.
    file.close();
    LinuxSystemResolver resolver(file.fileName());
    // The file holds for every device, and the C library never asks a fourth server.
    QCOMPARE(test::readServersNow(resolver, "veth0"), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    QCOMPARE(test::readServersNow(resolver, "veth1"), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));

    // An unreadable file gives an error that names the path and the system's reason, not an empty
    // list, which would look like a system without servers.
    LinuxSystemResolver missing(m_dir.filePath("none"));
    QCOMPARE(test::readServersNow(missing, "veth0"),
             std::unexpected(m_dir.filePath("none") + " could not be read: No such file or directory"));
}

void TestLinuxSystemResolver::readsTheFileWithoutNetworkManager()
{
    QFile file(m_dir.filePath("resolv.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nameserver 10.0.0.1\n");
    file.close();
    const auto sandbox = test::Sandbox::attach();
    QVERIFY(sandbox);
    const auto stopped = sandbox->run({"stop-nm"});
    QVERIFY2(stopped, stopped ? "" : qPrintable(stopped.error()));
    LinuxSystemResolver resolver(file.fileName());
    // The result is kept and NetworkManager started again before anything is compared. A failing
    // QCOMPARE returns from the function at once, which would leave NetworkManager stopped for the
    // next test, and that one calls it.
    const SystemResolver::Servers servers = test::readServersNow(resolver, "veth1");
    const auto started = sandbox->run({"start-nm"});
    QCOMPARE(servers, QStringList{"10.0.0.1"});
    QVERIFY2(started, started ? "" : qPrintable(started.error()));
}

void TestLinuxSystemResolver::readsNetworkManagersConfiguration()
{
    // What the sandbox's NetworkManager hands out, whatever it does with it: "Wired Manual" on veth0 has 9.9.9.9 and
    // 149.112.112.112.
    QDBusMessage get =
        QDBusMessage::createMethodCall("org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager/DnsManager",
                                       "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.freedesktop.NetworkManager.DnsManager") << QString("Configuration");
    const QDBusMessage reply = QDBusConnection::systemBus().call(get, QDBus::Block, 5000);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Properties.Get wraps its value in a variant, which is unwrapped here. value(0) gives an
    // invalid QVariant for a reply without arguments instead of reading past the end.
    const SystemResolver::Servers servers =
        LinuxSystemResolver::configurationServers(reply.arguments().value(0).value<QDBusVariant>().variant());
    QVERIFY2(servers, servers ? "" : qPrintable(servers.error()));
    // Checks for the two servers rather than for an equal list, so servers of other connections
    // may stand beside them.
    QVERIFY2(servers->contains("9.9.9.9") && servers->contains("149.112.112.112"), qPrintable(servers->join(u' ')));

    // A plain list of strings is not the structure NetworkManager sends, so it has to be reported
    // as an error even though it holds a usable address.
    QCOMPARE(LinuxSystemResolver::configurationServers(QVariant(QStringList{"9.9.9.9"})),
             std::unexpected(QString("NetworkManager told its DNS configuration in a form not understood.")));
}

void TestLinuxSystemResolver::asksSystemdResolvedBehindItsStub()
{
    if (!m_resolvedSkipped.isEmpty())
        QSKIP(qPrintable(m_resolvedSkipped));
    QFile file(m_dir.filePath("stub-resolv.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The stub is the sole server in the file, so the link's addresses can reach the result only
    // by way of systemd-resolved.
    file.write("# This is /run/systemd/resolve/stub-resolv.conf managed by man:systemd-resolved(8).\n"
               "nameserver 127.0.0.53\noptions edns0 trust-ad\nsearch .\n");
    file.close();
    LinuxSystemResolver resolver(file.fileName());

    const SystemResolver::Servers link = test::readServersNow(resolver, "veth1");
    QVERIFY2(link, link ? "" : qPrintable(link.error()));
    QVERIFY2(link->contains("10.87.1.10") && link->contains("fd00:1::1"), qPrintable(link->join(u' ')));
    // Another link has none of them: only the servers systemd-resolved keeps for all links, if any.
    const SystemResolver::Servers other = test::readServersNow(resolver, "veth0");
    QVERIFY2(other, other ? "" : qPrintable(other.error()));
    QVERIFY(!other->contains("10.87.1.10"));
    // An unknown device is an error, distinct from a known link that has no servers of its own.
    QCOMPARE(test::readServersNow(resolver, "nosuchdev0"),
             std::unexpected(QString("The device nosuchdev0 is not there.")));
}

void TestLinuxSystemResolver::leavesOutALinkThatTakesNoNames()
{
    if (!m_resolvedSkipped.isEmpty())
        QSKIP(qPrintable(m_resolvedSkipped));
    const auto sandbox = test::Sandbox::attach();
    QVERIFY(sandbox);
    // Returns busctl's exit code, 0 on success. The signature ib stands for the link's index and a
    // boolean, given as the word true or false.
    const auto setDefaultRoute = [&sandbox](const char *value) {
        return QProcess::execute("busctl",
                                 {"--address=" + sandbox->busAddress(), "call", "org.freedesktop.resolve1",
                                  "/org/freedesktop/resolve1", "org.freedesktop.resolve1.Manager",
                                  "SetLinkDefaultRoute", "ib", QString::number(::if_nametoindex("veth1")), value});
    };
    QFile file(m_dir.filePath("stub-resolv.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nameserver 127.0.0.53\n");
    file.close();
    LinuxSystemResolver resolver(file.fileName());

    // As where a VPN takes every name ("~."): systemd-resolved asks the link's servers only for its own domains.
    QCOMPARE(setDefaultRoute("false"), 0);
    const SystemResolver::Servers servers = test::readServersNow(resolver, "veth1");
    // Restored before the checks below, as a failing one would return and leave the link without
    // its default route.
    QCOMPARE(setDefaultRoute("true"), 0);
    QVERIFY2(servers, servers ? "" : qPrintable(servers.error()));
    QVERIFY2(!servers->contains("10.87.1.10"), qPrintable(servers->join(u' ')));
    // The servers are back once the default route is, so their absence above came from that
    // setting and not from a lost SetLinkDNS.
    QVERIFY(test::readServersNow(resolver, "veth1")->contains("10.87.1.10"));
}

// Has no skip: without the daemon's binary the name is missing from the bus just the same.
void TestLinuxSystemResolver::saysWhenSystemdResolvedDoesNotAnswer()
{
    cleanupTestCase(); // systemd-resolved, if it ran, is gone now
    QFile file(m_dir.filePath("stub-resolv.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nameserver 127.0.0.53\n");
    file.close();
    LinuxSystemResolver resolver(file.fileName());
    QElapsedTimer clock;
    clock.start();
    const SystemResolver::Servers servers = test::readServersNow(resolver, "veth1");
    // Has to come first, as error() may be read only when there is no value.
    QVERIFY(!servers);
    QVERIFY2(servers.error().startsWith("systemd-resolved did not tell its servers: "), qPrintable(servers.error()));
    // The failure has to come quickly: a D-Bus call left to its usual timeout could block for
    // about 25 seconds.
    QVERIFY(clock.elapsed() < 1500);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLinuxSystemResolver)
#include "tst_LinuxSystemResolver.moc"
