/*
 * Runs the snapshot-reading store against the sandbox's real NetworkManager, by way of
 * NetworkConfig and sometimes the store itself. It compares its view with the client-reading
 * store's, then covers a read after its own write, refused writes, and a NetworkManager that hangs
 * or is stopped. The sandbox is reset once, before the first test, so tests that change servers or
 * halt NetworkManager must undo that themselves; scope guards do so even when a check returns
 * early.
 */
#include "core/NetworkConfig.h"
#include "core/NetworkKeys.h"
#include "platform/linux/NetworkManagerStore.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ScriptedAuthority.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <csignal>

using namespace nimbrel;
using nimbrel::test::Sandbox;

// The store in the form a command uses, reading snapshots, against the real NetworkManager of the sandbox and
// against the store that reads through a client: both must see the same profiles the same way.
class TestNetworkManagerSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsWhatTheClientReads();
    void readsItsOwnChangeAtOnce();
    void refusesToWriteThroughAReadOnlyView();
    void saysWhyWhenNetworkManagerIsStuck();
    void saysWhyWhenNetworkManagerIsStopped();

private:
    // A failed nmcli call yields an empty string here rather than failing the test at this point.
    QString uuidOf(const QString &name)
    {
        return m_sandbox->nmcli({"-g", "connection.uuid", "connection", "show", "id", name}).value_or(QString());
    }

    // Filled by initTestCase(). If that fails, QTest runs none of the test functions, so they may
    // dereference it unchecked.
    std::optional<Sandbox> m_sandbox;
    test::ScriptedAuthority m_authority;
};

void TestNetworkManagerSnapshot::initTestCase()
{
    std::expected<Sandbox, QString> sandbox = Sandbox::attach();
    if (!sandbox)
        QFAIL(qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    const std::expected<void, QString> reset = m_sandbox->run({"reset"});
    QVERIFY2(reset, qPrintable(reset ? QString() : reset.error()));
}

void TestNetworkManagerSnapshot::readsWhatTheClientReads()
{
    NetworkManagerStore clientStore;
    NetworkManagerStore snapshotStore(NetworkManagerStore::Reads::snapshot);
    AuthorizationHolder holder(m_authority);
    const NetworkConfig client(clientStore, holder);
    const NetworkConfig snapshot(snapshotStore, holder);

    QCOMPARE(snapshot.availability(), NetworkStore::Availability::available);
    // The minimum count keeps the comparison below from passing on two empty lists.
    const QList<NetworkServiceInfo> services = snapshot.services();
    // Active on a device, inactive, bound to an interface, one name twice, without IP settings, IPv6 off.
    QVERIFY(services.size() >= 7);
    QCOMPARE(services, client.services());
    for (const NetworkServiceInfo &service : services)
        QCOMPARE(snapshot.currentDNS(service.id), client.currentDNS(service.id));
    // Agreement alone would also hold if both stores were wrong in the same way, so one profile is
    // checked against known servers.
    QCOMPARE(snapshot.currentDNS(ServiceID(uuidOf("Wired Manual"))),
             DNSReadResult::withServers({"9.9.9.9", "149.112.112.112"}));
    // A well-formed UUID that belongs to no profile is reported as unrecognized, not as a service
    // without servers.
    QCOMPARE(snapshot.currentDNS(ServiceID("00000000-0000-4000-8000-000000000000")),
             DNSReadResult::unrecognizedService());
}

void TestNetworkManagerSnapshot::readsItsOwnChangeAtOnce()
{
    // A snapshot taken before a write would show the old servers; the write makes the next read take a new one.
    NetworkManagerStore store(NetworkManagerStore::Reads::snapshot);
    AuthorizationHolder holder(m_authority);
    NetworkConfig config(store, holder);
    const ServiceID wired(uuidOf("Wired Manual"));
    // This read also makes the store take the snapshot that the write must then invalidate.
    QCOMPARE(config.currentDNS(wired), DNSReadResult::withServers({"9.9.9.9", "149.112.112.112"}));

    // Set before the write, so a failing check below still puts the servers back. It is declared
    // after config, store and holder, and therefore runs while they still exist.
    auto restore = qScopeGuard([&] { config.apply({"9.9.9.9", "149.112.112.112"}, wired); });
    const std::expected<DNSApplyNotice, DNSApplyError> applied = config.apply({"1.1.1.1", "1.0.0.1"}, wired);
    QVERIFY2(applied, qPrintable(applied ? QString() : applied.error().detail));
    QCOMPARE(config.currentDNS(wired), DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}));
    // nmcli asks NetworkManager separately, which shows that the change arrived there and not just
    // in the store's own view.
    QCOMPARE(m_sandbox->nmcli({"-g", "ipv4.dns", "connection", "show", wired.raw}).value_or(QString()),
             "1.1.1.1,1.0.0.1");
}

void TestNetworkManagerSnapshot::refusesToWriteThroughAReadOnlyView()
{
    NetworkManagerStore store(NetworkManagerStore::Reads::snapshot);
    const std::unique_ptr<NetworkPreferences> view = store.openPreferences(NetworkKeys::preferencesName);
    QVERIFY(view);
    // With at least one service, index 0 below is valid, so the refusal cannot be blamed on a bad
    // index. A count that could not be read becomes 0 and fails here.
    QVERIFY(view->serviceCount().value_or(0) > 0);
    QVERIFY(!view->setProtocolConfiguration(0, NetworkKeys::dnsProtocolType, {}));
    // Read before commit() and apply() are tried, so the text belongs to the refused
    // setProtocolConfiguration().
    QCOMPARE(store.lastErrorText(), "The configuration was opened for reading only.");
    QVERIFY(!view->commit());
    QVERIFY(!view->apply());
}

void TestNetworkManagerSnapshot::saysWhyWhenNetworkManagerIsStuck()
{
    QVERIFY(Sandbox::attach()); // NetworkManager's pid of this moment
    const pid_t pid = qEnvironmentVariableIntValue("NIMBREL_SANDBOX_NM_PID");
    // An unset or non-numeric variable reads as 0, and kill() with 0 would stop the test's own
    // process group.
    QVERIFY(pid > 0);
    // A stopped process still exists and stays connected to the bus, so calls to it go unanswered
    // instead of failing at once. That separates this case from notRunning.
    QCOMPARE(kill(pid, SIGSTOP), 0);
    auto resume = qScopeGuard([pid] { kill(pid, SIGCONT); });

    NetworkManagerStore store(NetworkManagerStore::Reads::snapshot);
    AuthorizationHolder holder(m_authority);
    const NetworkConfig config(store, holder);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(config.availability(), NetworkStore::Availability::notAnswering);
    // The usual D-Bus call timeout is about 25 seconds, so staying under 5 requires a shorter
    // limit.
    QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()));
    QCOMPARE(store.lastErrorText(), "NetworkManager did not answer in time.");

    // NetworkManager is resumed by hand because the guard would act only at the end of the
    // function, too late to check that the same store recovers.
    resume.dismiss();
    kill(pid, SIGCONT);
    QCOMPARE(config.availability(), NetworkStore::Availability::available);
    QVERIFY(!config.services().isEmpty());
}

void TestNetworkManagerSnapshot::saysWhyWhenNetworkManagerIsStopped()
{
    // Looked up first, since nmcli needs a running NetworkManager to answer.
    const ServiceID wired(uuidOf("Wired Manual"));
    const std::expected<void, QString> stopped = m_sandbox->run({"stop-nm"});
    QVERIFY2(stopped, qPrintable(stopped ? QString() : stopped.error()));
    auto start = qScopeGuard([this] { m_sandbox->run({"start-nm"}); });

    NetworkManagerStore store(NetworkManagerStore::Reads::snapshot);
    AuthorizationHolder holder(m_authority);
    const NetworkConfig config(store, holder);
    QCOMPARE(config.availability(), NetworkStore::Availability::notRunning);
    QCOMPARE(store.lastErrorText(), "NetworkManager is not running.");
    QVERIFY(config.services().isEmpty());
    // Even a UUID that existed a moment ago is unrecognized now: no earlier state stands in for
    // the stopped service.
    QCOMPARE(config.currentDNS(wired), DNSReadResult::unrecognizedService());

    start.dismiss();
    const std::expected<void, QString> started = m_sandbox->run({"start-nm"});
    QVERIFY2(started, qPrintable(started ? QString() : started.error()));
    // NetworkManager may need time after starting before it answers, so the same config is polled
    // for up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(config.availability(), NetworkStore::Availability::available, 30000);
}

QTEST_GUILESS_MAIN(TestNetworkManagerSnapshot)
#include "tst_NetworkManagerSnapshot.moc"
