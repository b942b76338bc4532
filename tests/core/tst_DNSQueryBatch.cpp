/*
 * Checks how DNSQueryBatch sends a list of queries through a client while keeping no more than a
 * set number open. The scripted client only records what is sent, and the tests end queries by
 * ticket, so they decide the order in which results arrive. Tickets count from 1 in the order of
 * sending, while results are indexed from 0 in the order of the list. Only the tests for the empty
 * batch and the deadline depend on real time.
 */
#include "core/DNSQueryBatch.h"
#include "tests/support/ScriptedDNSQueryClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace nimbrel;
using namespace std::chrono_literals;
using test::ScriptedDNSQueryClient;

namespace {

QList<DNSQuery> queriesTo(int count)
{
    QList<DNSQuery> queries;
    for (int i = 0; i < count; ++i)
        queries.append({QStringLiteral("10.0.0.%1").arg(i + 1), QStringLiteral("example.com")});
    return queries;
}

} // namespace

class TestDNSQueryBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsAtMostTheBoundInFlight();
    void cancelStopsEveryQuery();
    void restartForgetsTheEarlierRun();
    void emptyBatchFinishesLater();
    void appendedQueryJoinsTheRun_data();
    void appendedQueryJoinsTheRun();
    void deadlineCutsTheTimeOfLaterQueries();
};

void TestDNSQueryBatch::keepsAtMostTheBoundInFlight()
{
    ScriptedDNSQueryClient client;
    DNSQueryBatch batch(client, 3);
    QSignalSpy results(&batch, &DNSQueryBatch::resultReady);
    QSignalSpy finished(&batch, &DNSQueryBatch::finished);
    batch.start(queriesTo(7));
    // The first three go out within start() itself; the other four wait for a free place.
    QCOMPARE(client.sent, queriesTo(3));
    QCOMPARE(batch.inFlight(), 3);

    // Each end lets the next waiting query go, in order; results land at their query's index whatever the order.
    client.finish(2, DNSQueryResult::answer(5ms));
    QCOMPARE(client.sent.size(), 4);
    QCOMPARE(client.sent.last().server, "10.0.0.4");
    // Ticket 2 has already ended. Ticket 6 is the query at index 5, which is why the failure is
    // looked for there below.
    for (DNSQueryClient::Ticket ticket : {1, 3, 4, 5, 6, 7}) {
        QVERIFY(batch.inFlight() <= 3);
        client.finish(ticket, ticket == 6 ? DNSQueryResult::failure("silent", 2s) : DNSQueryResult::answer(1ms));
    }
    QCOMPARE(client.sent, queriesTo(7));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(results.size(), 7);
    // The first signal carries index 1, because ticket 2 was the first to end.
    QCOMPARE(results.first().at(0).value<qsizetype>(), 1);
    QCOMPARE(batch.results().at(1), DNSQueryResult::answer(5ms));
    QCOMPARE(batch.results().at(5), DNSQueryResult::failure("silent", 2s));
    QVERIFY(!batch.isRunning());
}

void TestDNSQueryBatch::cancelStopsEveryQuery()
{
    ScriptedDNSQueryClient client;
    // Held by pointer so that the test can destroy the batch while queries are still open.
    auto batch = std::make_unique<DNSQueryBatch>(client, 2);
    QSignalSpy finished(batch.get(), &DNSQueryBatch::finished);
    batch->start(queriesTo(5));
    batch->cancel();
    QCOMPARE(client.cancelled, (QList<DNSQueryClient::Ticket>{1, 2}));
    QCOMPARE(client.open(), 0);
    QCOMPARE(client.sent.size(), 2); // the waiting ones were never sent
    QVERIFY(!batch->isRunning());

    // Destroying a running batch cancels too: no query outlives it.
    batch->start(queriesTo(2));
    batch.reset();
    QCOMPARE(client.open(), 0);
    // Neither cancelling nor destroying counts as finishing, so listeners hear nothing.
    QCOMPARE(finished.size(), 0);
}

void TestDNSQueryBatch::restartForgetsTheEarlierRun()
{
    ScriptedDNSQueryClient client;
    DNSQueryBatch batch(client, 4);
    QSignalSpy results(&batch, &DNSQueryBatch::resultReady);
    batch.start(queriesTo(2));
    // The bound of 4 would leave room for this query beside the first two, so they are cancelled
    // because of the restart, not for want of a place. It gets ticket 3.
    batch.start({{QStringLiteral("192.0.2.7"), QStringLiteral("example.com")}});
    QCOMPARE(client.cancelled.size(), 2);
    client.finish(1, DNSQueryResult::answer(1ms)); // cancelled: the client drops it
    QCOMPARE(results.size(), 0);
    client.finish(3, DNSQueryResult::answer(1ms));
    QCOMPARE(results.size(), 1);
    QCOMPARE(batch.results().size(), 1);
}

void TestDNSQueryBatch::emptyBatchFinishesLater()
{
    ScriptedDNSQueryClient client;
    DNSQueryBatch batch(client);
    QSignalSpy finished(&batch, &DNSQueryBatch::finished);
    batch.start({});
    // Nothing is emitted inside start(), so a caller may connect or store state after it; the
    // signal comes once the event loop runs.
    QCOMPARE(finished.size(), 0);
    QVERIFY(finished.wait(1000));
    QVERIFY(batch.results().isEmpty());
}

void TestDNSQueryBatch::appendedQueryJoinsTheRun_data()
{
    QTest::addColumn<int>("endedBefore"); // how many of the two started queries ended before the append
    QTest::newRow("while both are on their way") << 0;
    QTest::newRow("while one is") << 1;
    QTest::newRow("after the batch finished") << 2;
}

void TestDNSQueryBatch::appendedQueryJoinsTheRun()
{
    QFETCH(int, endedBefore);
    ScriptedDNSQueryClient client;
    DNSQueryBatch batch(client, 2);
    QSignalSpy finished(&batch, &DNSQueryBatch::finished);
    batch.start(queriesTo(2));
    for (DNSQueryClient::Ticket ticket = 1; ticket <= DNSQueryClient::Ticket(endedBefore); ++ticket)
        client.finish(ticket, DNSQueryResult::answer(1ms));
    // This is 1 only in the row where both queries ended, since the batch had then finished once
    // already.
    const qsizetype finishedBefore = finished.size();

    const DNSQuery extra{QStringLiteral("192.0.2.9"), QStringLiteral("example.com")};
    // The append returns the new query's index, 2, after the two started ones, even when the batch
    // has to start running again.
    QCOMPARE(batch.append(extra), 2);
    QVERIFY(batch.isRunning());
    // It waits for a free place like any other.
    QCOMPARE(client.sent.size(), std::min(3, 2 + endedBefore));
    // With none ended before, ticket 3 exists only once ticket 1 has ended and freed its place, so
    // the tickets must end in ascending order.
    for (auto ticket = DNSQueryClient::Ticket(endedBefore) + 1; ticket <= 3; ++ticket) {
        QCOMPARE(finished.size(), finishedBefore);
        client.finish(ticket, DNSQueryResult::answer(2ms));
    }
    QCOMPARE(client.sent.last(), extra);
    QCOMPARE(finished.size(), finishedBefore + 1);
    QCOMPARE(batch.results().size(), 3);
    QCOMPARE(batch.results().at(2), DNSQueryResult::answer(2ms));
    QVERIFY(!batch.isRunning());
}

void TestDNSQueryBatch::deadlineCutsTheTimeOfLaterQueries()
{
    ScriptedDNSQueryClient client;
    // A bound of 1 keeps the second query waiting until the first ends, which the test delays past
    // the deadline.
    DNSQueryBatch batch(client, 1);
    batch.setDeadline(QDeadlineTimer(300ms));
    QList<DNSQuery> queries = queriesTo(2);
    queries[0].timeout = 100ms;
    batch.start(queries);
    QCOMPARE(client.sent.first().timeout, 100ms); // shorter than what is left: kept
    QTest::qWait(400);
    // The second waited past the deadline: it may take no more time at all.
    client.finish(1, DNSQueryResult::failure("silent", 100ms));
    QCOMPARE(client.sent.size(), 2);
    // The floor is 1 ms and not 0, and the query is still sent rather than dropped.
    QCOMPARE(client.sent.last().timeout, 1ms);
}

QTEST_GUILESS_MAIN(TestDNSQueryBatch)
#include "tst_DNSQueryBatch.moc"
