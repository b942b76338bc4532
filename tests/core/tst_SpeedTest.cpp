/*
 * Checks how SpeedTest schedules, measures and reports DNS queries, with scripted clients standing
 * in for the network. Each test builds its own client and SpeedTest, calls start(), then either
 * ends queries by ticket or lets the scripts answer while a QSignalSpy runs the event loop.
 * Results are read from current() during a run and from last() once finished has been emitted. The
 * scripted clients must be declared before the SpeedTest that uses them, so that they outlive it.
 * Tickets count up from 1 across all runs on one client, so the numbers passed to finish() depend
 * on how many queries were sent before.
 */
#include "core/SpeedTest.h"
#include "tests/support/ScriptedDNSOverTLSClient.h"
#include "tests/support/ScriptedDNSQueryClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace nimbrel;
using namespace std::chrono_literals;
using test::ScriptedDNSOverTLSClient;
using test::ScriptedDNSQueryClient;

namespace {

// The ids are random on each run, so the tests identify presets by name or position. The order of
// the servers matters too, since it decides which ticket belongs to which server.
const DNSPreset quick{QUuid::createUuid(), QStringLiteral("Quick"), {"192.0.2.1", "192.0.2.2"}};
const DNSPreset empty{QUuid::createUuid(), QStringLiteral("Empty"), {}};
// Nothing here makes the server unreachable: it loses queries only where a test ends them with a
// failure, and startingAgainForgetsTheRunningTest lets it answer.
const DNSPreset dead{QUuid::createUuid(), QStringLiteral("Dead"), {"192.0.2.9"}};
// A plain preset whose server carries a TLS name, and an encrypted one, one of whose servers fails its set-up.
const DNSPreset plainWithName{QUuid::createUuid(), QStringLiteral("Plain"), {"192.0.2.1#dns.example"}};
// The second server has no TLS name after its address, so the tests also cover a connection made
// with an empty name.
const DNSPreset secure{
    QUuid::createUuid(), QStringLiteral("Secure"), {"192.0.2.5#dot.example", "192.0.2.6"}, DnsEncryption::required};
const QString certificateFailure = QStringLiteral("The server's certificate did not pass the check: expired");

// Sets only the first four options; maxConnections keeps its default unless a test changes it
// afterwards.
SpeedTestOptions options(qsizetype perServer, qsizetype inFlight)
{
    return {QStringLiteral("nimbrel.test"), perServer, 2s, inFlight};
}

// Ends every open query, in the order sent, each with the result the function gives for its query.
void finishAll(ScriptedDNSQueryClient &client, const std::function<DNSQueryResult(const DNSQuery &)> &result)
{
    // Finishing a query makes SpeedTest send the next one from within finish(), so the loop goes
    // on until nothing is left, with no event loop involved. Tickets start at 1 while the list of
    // sent queries starts at 0, hence the subtraction below.
    for (DNSQueryClient::Ticket ticket = 1; client.open() > 0; ++ticket) {
        // Stops the loop if a query stays open after every sent ticket was finished, which would
        // otherwise read past the end of the list. A failed QVERIFY returns from this helper only,
        // not from the test that called it.
        QVERIFY(ticket <= DNSQueryClient::Ticket(client.sent.size()));
        client.finish(ticket, result(client.sent.at(qsizetype(ticket - 1))));
    }
}

} // namespace

class TestSpeedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asksFreshNamesInRoundsWithABound();
    void figuresComeInAndTheFastestAtTheEnd();
    void cancelStopsEveryQueryAndKeepsTheLastResult();
    void startingAgainForgetsTheRunningTest();
    void nothingToTestEndsLater();
    void anInvalidDomainGivesWayToTheDefault();
    void encryptedPresetsAreAskedOverTls_data();
    void encryptedPresetsAreAskedOverTls();
    void withoutATlsClientEncryptedServersFail();
    void cancelClosesTlsConnections();
};

void TestSpeedTest::asksFreshNamesInRoundsWithABound()
{
    ScriptedDNSQueryClient client;
    SpeedTest test(client, options(3, 2));
    test.start({quick, empty, dead});
    // Three servers, two of quick and one of dead, times three queries each; empty adds none.
    QCOMPARE(test.queriesTotal(), 9);
    QCOMPARE(client.open(), 2);
    finishAll(client, [](const DNSQuery &) { return DNSQueryResult::answer(1ms); });

    QStringList servers;
    // A set drops duplicates, so nine entries for nine queries prove that no name was asked twice,
    // which keeps a resolver's cache from answering a repeat.
    QSet<QString> names;
    for (const DNSQuery &query : std::as_const(client.sent)) {
        servers.append(query.server);
        QVERIFY2(query.name.endsWith(QLatin1String(".nimbrel.test")), qPrintable(query.name));
        QCOMPARE(query.timeout, 2s);
        QCOMPARE(query.port, 53);
        names.insert(query.name);
    }
    // Rounds go across all presets: each server is asked once before any is asked again.
    QCOMPARE(servers, (QStringList{"192.0.2.1", "192.0.2.2", "192.0.2.9", "192.0.2.1", "192.0.2.2", "192.0.2.9",
                                   "192.0.2.1", "192.0.2.2", "192.0.2.9"}));
    QCOMPARE(names.size(), 9);
    // The preset without servers is not part of it.
    QCOMPARE(test.last()->presets.size(), 2);
    QCOMPARE(test.last()->presets.at(1).name, "Dead");
}

void TestSpeedTest::figuresComeInAndTheFastestAtTheEnd()
{
    ScriptedDNSQueryClient client;
    // The limit of eight is above the six queries of this test, so all are sent at once: tickets 1
    // to 3 are the first round (dead, then quick's two servers) and 4 to 6 the second.
    SpeedTest test(client, options(2, 8));
    QSignalSpy progressed(&test, &SpeedTest::progressed);
    QSignalSpy finished(&test, &SpeedTest::finished);
    test.start({dead, quick});
    QVERIFY(test.isRunning());
    QVERIFY(!test.current().takenAt.isValid());
    QCOMPARE(client.sent.size(), 6);

    // The first round: dead lost, quick's servers answer at 30 and 9 ms.
    client.finish(1, DNSQueryResult::failure("No response within 2000 ms.", 2s));
    client.finish(2, DNSQueryResult::answer(30ms));
    client.finish(3, DNSQueryResult::answer(9ms));
    QCOMPARE(test.queriesEnded(), 3);
    QCOMPARE(progressed.size(), 3);
    // The signal carries the index of the preset that changed: 0 is dead and 1 is quick, in the
    // order given to start().
    QCOMPARE(progressed.at(0).at(0).value<qsizetype>(), 0);
    QCOMPARE(progressed.at(2).at(0).value<qsizetype>(), 1);
    const PresetSpeed &partly = test.current().presets.at(1);
    QVERIFY(!partly.complete());
    // With one answer each, 9 ms beats 30 ms, so the second server leads and the preset's median
    // is that server's, not one over both servers.
    QCOMPARE(partly.best, 1);
    QCOMPARE(partly.median(), 9ms);
    QCOMPARE(test.current().presets.at(0).median(), std::nullopt);
    QCOMPARE(finished.size(), 0);
    QVERIFY(!test.last());

    client.finish(4, DNSQueryResult::failure("The server refused the query.", 1ms));
    client.finish(5, DNSQueryResult::answer(10ms));
    client.finish(6, DNSQueryResult::answer(7ms));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!test.isRunning());
    const SpeedTestResult &result = *test.last();
    QCOMPARE(result, test.current());
    QVERIFY(result.takenAt.isValid());
    QCOMPARE(result.domain, "nimbrel.test");
    QCOMPARE(result.queriesPerServer, 2);
    QCOMPARE(result.presets.at(0).median(), std::nullopt);
    QCOMPARE(result.presets.at(0).perServer.at(0), (ServerSpeed{"192.0.2.9", 0, 2, {}}));
    // With an even number of answers the median is the mean of the middle two: (30 + 10) / 2 = 20
    // ms here, and (9 + 7) / 2 = 8 ms for the next server.
    QCOMPARE(result.presets.at(1).perServer.at(0), (ServerSpeed{"192.0.2.1", 2, 0, 20ms}));
    QCOMPARE(result.presets.at(1).perServer.at(1), (ServerSpeed{"192.0.2.2", 2, 0, 8ms}));
    QCOMPARE(result.presets.at(1).median(), 8ms);
    QVERIFY(result.presets.at(1).complete());
    QCOMPARE(result.fastest, 1);
}

void TestSpeedTest::cancelStopsEveryQueryAndKeepsTheLastResult()
{
    ScriptedDNSQueryClient client;
    // Scripted answers let the first test run to its end unaided. They are cleared below so that
    // the second test's queries stay open.
    client.automatic.emplace("192.0.2.1", DNSQueryResult::answer(3ms));
    client.automatic.emplace("192.0.2.2", DNSQueryResult::answer(4ms));
    SpeedTest test(client, options(5, 4));
    QSignalSpy finished(&test, &SpeedTest::finished);
    test.start({quick});
    QVERIFY(finished.wait(1000));
    // A copy, so that the comparison after the cancel does not look at the same object twice.
    const SpeedTestResult before = *test.last();

    client.automatic.clear();
    QSignalSpy cancelled(&test, &SpeedTest::cancelled);
    QSignalSpy progressed(&test, &SpeedTest::progressed);
    test.start({quick, dead});
    QCOMPARE(client.open(), 4);
    // The first test used tickets 1 to 10, two servers with five queries each, so 11 is the first
    // of the second test. Ending it frees a place and ticket 15 goes out, which leaves 12 to 15 to
    // be cancelled.
    client.finish(11, DNSQueryResult::answer(1ms));
    test.cancel();
    QCOMPARE(client.open(), 0);
    QCOMPARE(test.queriesInFlight(), 0);
    QCOMPARE(client.cancelled.size(), 4);
    QCOMPARE(client.sent.size(), 15); // the ten of the first test, four in flight and the one sent after the end
    QVERIFY(!test.isRunning());
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(*test.last(), before);

    // Nothing of the cancelled test comes in later, and cancelling again says nothing.
    test.cancel();
    QTest::qWait(50);
    QCOMPARE(cancelled.size(), 1);
    // The spy was created after the first test, so this one signal is for ticket 11.
    QCOMPARE(progressed.size(), 1);
    QCOMPARE(finished.size(), 1);
}

void TestSpeedTest::startingAgainForgetsTheRunningTest()
{
    ScriptedDNSQueryClient client;
    SpeedTest test(client, options(1, 8));
    QSignalSpy finished(&test, &SpeedTest::finished);
    test.start({quick});
    test.start({dead});
    // The second start() cancels the two open queries of quick before dead's query goes out as
    // ticket 3.
    QCOMPARE(client.cancelled, (QList<DNSQueryClient::Ticket>{1, 2}));
    client.finish(3, DNSQueryResult::answer(5ms));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(test.last()->presets.size(), 1);
    QCOMPARE(test.last()->presets.at(0).name, "Dead");
}

void TestSpeedTest::nothingToTestEndsLater()
{
    ScriptedDNSQueryClient client;
    SpeedTest test(client);
    QSignalSpy finished(&test, &SpeedTest::finished);
    test.start({empty});
    QVERIFY(test.isRunning());
    // The end is reported from the event loop and not from within start(), so a caller sees the
    // test running first even when there is nothing to ask.
    QCOMPARE(finished.size(), 0);
    QVERIFY(finished.wait(1000));
    QVERIFY(test.last()->presets.isEmpty());
    QCOMPARE(test.last()->fastest, std::nullopt);
    QVERIFY(client.sent.isEmpty());
}

void TestSpeedTest::anInvalidDomainGivesWayToTheDefault()
{
    ScriptedDNSQueryClient client;
    SpeedTest test(client, {QStringLiteral("not a domain"), 5, 2s, 8});
    QCOMPARE(test.options().domain, "example.com");
    test.start({dead});
    QVERIFY(client.sent.first().name.endsWith(QLatin1String(".example.com")));
}

// Both encryption modes must give the same outcome: even "when available" must not fall back to
// plaintext when the set-up fails.
void TestSpeedTest::encryptedPresetsAreAskedOverTls_data()
{
    QTest::addColumn<DnsEncryption>("encryption");
    QTest::newRow("required") << DnsEncryption::required;
    QTest::newRow("when available") << DnsEncryption::whenAvailable;
}

void TestSpeedTest::encryptedPresetsAreAskedOverTls()
{
    QFETCH(DnsEncryption, encryption);
    DNSPreset encrypted = secure;
    encrypted.encryption = encryption;
    ScriptedDNSQueryClient client;
    client.automatic.emplace("192.0.2.1", DNSQueryResult::answer(1ms));
    ScriptedDNSOverTLSClient tls;
    // A script holds the outcome of the set-up, a time or an error text, and then the result for
    // the queries.
    tls.scripts.emplace("192.0.2.5", ScriptedDNSOverTLSClient::Script{30ms, DNSQueryResult::answer(12ms)});
    tls.scripts.emplace("192.0.2.6", ScriptedDNSOverTLSClient::Script{std::unexpected(certificateFailure), {}});
    SpeedTestOptions bounded = options(3, 8);
    // Set below the number of encrypted servers, so that the second has to wait although eight
    // queries may be in flight.
    bounded.maxConnections = 1;
    SpeedTest test(client, tls, bounded);
    QSignalSpy finished(&test, &SpeedTest::finished);
    test.start({plainWithName, encrypted});
    QCOMPARE(test.queriesTotal(), 9);
    // One connection at a time, the next once the first has ended.
    QCOMPARE(tls.started.size(), 1);
    QVERIFY(finished.wait(1000));

    // The plain preset's queries go to the address alone; none of the encrypted one's goes out in plaintext.
    QCOMPARE(client.sent.size(), 3);
    for (const DNSQuery &query : std::as_const(client.sent)) {
        QCOMPARE(query.server, "192.0.2.1");
        QCOMPARE(query.port, 53);
    }
    QCOMPARE(tls.started.size(), 2);
    const DNSOverTLSExchange &first = tls.started.at(0);
    QCOMPARE(first.server, "192.0.2.5");
    QCOMPARE(first.tlsName, "dot.example");
    QCOMPARE(first.port, 853);
    QCOMPARE(first.timeout, 2s);
    // One connection carries all three queries of its server, so the set-up is paid for once and
    // reported apart from the median.
    QCOMPARE(first.names.size(), 3);
    for (const QString &name : first.names)
        QVERIFY2(name.endsWith(QLatin1String(".nimbrel.test")), qPrintable(name));
    QCOMPARE(tls.started.at(1).server, "192.0.2.6");
    QCOMPARE(tls.started.at(1).tlsName, QString());

    const SpeedTestResult &result = *test.last();
    // Three plain answers, three over TLS and three lost with the failed set-up: lost queries
    // count as ended, or the test would never finish.
    QCOMPARE(test.queriesEnded(), 9);
    QVERIFY(!result.presets.at(0).encrypted);
    QCOMPARE(result.presets.at(0).perServer.at(0), (ServerSpeed{"192.0.2.1#dns.example", 3, 0, 1ms}));
    QCOMPARE(result.presets.at(0).tlsSetup(), std::nullopt);
    const PresetSpeed &asked = result.presets.at(1);
    QVERIFY(asked.encrypted);
    QVERIFY(asked.complete());
    QCOMPARE(asked.perServer.at(0), (ServerSpeed{"192.0.2.5#dot.example", 3, 0, 12ms, 30ms, {}}));
    // A set-up that failed loses every query of its server, and says why.
    QCOMPARE(asked.perServer.at(1), (ServerSpeed{"192.0.2.6", 0, 3, {}, {}, certificateFailure}));
    QCOMPARE(asked.best, 0);
    QCOMPARE(asked.median(), 12ms);
    QCOMPARE(asked.tlsSetup(), 30ms);
    // The plain preset wins with 1 ms against 12 ms.
    QCOMPARE(result.fastest, 0);
}

void TestSpeedTest::withoutATlsClientEncryptedServersFail()
{
    ScriptedDNSQueryClient client;
    // This constructor takes no TLS client, so the encrypted servers must be reported as lost,
    // with a reason, and never asked in plaintext.
    SpeedTest test(client, options(2, 8));
    QSignalSpy finished(&test, &SpeedTest::finished);
    test.start({secure});
    QVERIFY(finished.wait(1000));
    QVERIFY(client.sent.isEmpty());
    const PresetSpeed &asked = test.last()->presets.at(0);
    QVERIFY(asked.complete());
    QCOMPARE(asked.best, std::nullopt);
    for (const ServerSpeed &server : asked.perServer) {
        QCOMPARE(server.lost, 2);
        QCOMPARE(server.failure, "DNS over TLS cannot be measured in this program.");
    }
}

void TestSpeedTest::cancelClosesTlsConnections()
{
    ScriptedDNSQueryClient client;
    ScriptedDNSOverTLSClient tls;
    tls.scripts.emplace("192.0.2.5", ScriptedDNSOverTLSClient::Script{30ms, DNSQueryResult::answer(12ms)});
    SpeedTest test(client, tls, options(2, 8));
    QSignalSpy progressed(&test, &SpeedTest::progressed);
    QSignalSpy finished(&test, &SpeedTest::finished);
    test.start({secure});
    QCOMPARE(tls.open(), 2);
    // There are four queries in total, two for each server, but each open connection counts as one
    // in flight.
    QCOMPARE(test.queriesInFlight(), 2);
    test.cancel();
    QCOMPARE(tls.open(), 0);
    QCOMPARE(tls.cancelled.size(), 2);
    QCOMPARE(test.queriesInFlight(), 0);
    // Gives the event loop time to deliver anything left over from the closed connections; a late
    // result would show up in the spies.
    QTest::qWait(50);
    QCOMPARE(progressed.size(), 0);
    QCOMPARE(finished.size(), 0);
}

// Starts a QCoreApplication without a GUI, which provides the event loop that wait() and qWait()
// need.
QTEST_GUILESS_MAIN(TestSpeedTest)
#include "tst_SpeedTest.moc"
