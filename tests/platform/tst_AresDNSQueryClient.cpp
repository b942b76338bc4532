#include "core/DNSQueryBatch.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "tests/support/DnsResponder.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <thread>

using namespace nimbrel;
using namespace std::chrono_literals;
using test::DnsResponder;

namespace {

// The sandbox's own addresses (scripts/nm-sandbox): the responder listens on one of each family.
const QString responderV4 = QStringLiteral("10.87.1.10");
const QString responderV6 = QStringLiteral("fd00:1::1");
// On veth0's network, but no one has it: nothing answers, not even with an error, within the timeout.
const QString silent = QStringLiteral("10.87.1.99");
// The sandbox has no route to it: the query cannot even be sent.
const QString unroutable = QStringLiteral("192.0.2.1");

// Sends one query and waits for how it ended; none when it did not end, or not in this thread.
std::optional<DNSQueryResult> ask(DNSQueryClient &client, const DNSQuery &query)
{
    std::optional<DNSQueryResult> ended;
    QThread *endedIn = nullptr;
    client.send(query, [&](const DNSQueryResult &result) {
        ended = result;
        endedIn = QThread::currentThread();
    });
    if (!QTest::qWaitFor([&ended] { return ended.has_value(); }, int(query.timeout.count()) + 3000))
        return std::nullopt;
    if (endedIn != QThread::currentThread()) {
        qWarning("The result came in another thread.");
        return std::nullopt;
    }
    return ended;
}

} // namespace

class TestAresDNSQueryClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tellsAnAnswerFromNone_data();
    void tellsAnAnswerFromNone();
    void silenceEndsAtTheTimeout();
    void cancelStopsAQueryForGood();
    void endsWithQueriesOnTheirWay();
    void busyThreadAddsNothingToTheTime();
    void manyAtOnceThroughABatch();

private:
    std::unique_ptr<DnsResponder> m_responder;
};

void TestAresDNSQueryClient::initTestCase()
{
    const auto inside = test::insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    auto responder = DnsResponder::start({responderV4, responderV6});
    QVERIFY2(responder, responder ? "" : qPrintable(responder.error()));
    m_responder = std::move(*responder);
}

void TestAresDNSQueryClient::cleanupTestCase()
{
    m_responder.reset();
}

void TestAresDNSQueryClient::tellsAnAnswerFromNone_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("error");

    QTest::newRow("an address from an IPv4 server")
        << responderV4 << quint16(53) << DnsResponder::answeredName << true << QString();
    QTest::newRow("an address from an IPv6 server")
        << responderV6 << quint16(53) << DnsResponder::answeredName << true << QString();
    QTest::newRow("no such name is an answer too")
        << responderV4 << quint16(53) << DnsResponder::missingName << true << QString();
    QTest::newRow("a refusal is none") << responderV4 << quint16(53) << DnsResponder::refusedName << false
                                       << "The server refused the query.";
    QTest::newRow("nothing listens on that port")
        << responderV4 << quint16(5399) << DnsResponder::answeredName << false << "The server could not be reached.";
    QTest::newRow("no route to the server")
        << unroutable << quint16(53) << DnsResponder::answeredName << false << "The server could not be reached.";
    QTest::newRow("a host name is no server address") << "dns.example" << quint16(53) << DnsResponder::answeredName
                                                      << false << "\"dns.example\" is not an IP address.";
}

void TestAresDNSQueryClient::tellsAnAnswerFromNone()
{
    QFETCH(QString, server);
    QFETCH(quint16, port);
    QFETCH(QString, name);
    QFETCH(bool, answered);
    QFETCH(QString, error);

    AresDNSQueryClient client;
    const std::optional<DNSQueryResult> result = ask(client, {server, name, 2s, port});
    QVERIFY(result);
    QCOMPARE(result->error, error);
    QCOMPARE(result->answered, answered);
    // Only a query that reached no DNS server is unreachable; one that may pass right after a switch.
    QCOMPARE(result->unreachable, error == "The server could not be reached.");
    // Every one of these ends long before the timeout.
    QVERIFY2(result->elapsed < 1s, qPrintable(QString::number(result->elapsed.count())));
    QCOMPARE(client.pending(), 0);
}

void TestAresDNSQueryClient::silenceEndsAtTheTimeout()
{
    AresDNSQueryClient client;
    QElapsedTimer clock;
    clock.start();
    const std::optional<DNSQueryResult> result = ask(client, {silent, DnsResponder::answeredName, 400ms});
    QVERIFY(result);
    QVERIFY(!result->answered);
    QCOMPARE(result->error, "No response within 400 ms.");
    QVERIFY2(clock.elapsed() >= 400 && clock.elapsed() < 1400, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(result->elapsed >= 400ms);
}

void TestAresDNSQueryClient::cancelStopsAQueryForGood()
{
    AresDNSQueryClient client;
    bool called = false;
    const auto noted = [&called](const DNSQueryResult &) { called = true; };
    const DNSQueryClient::Ticket silentTicket = client.send({silent, DnsResponder::answeredName, 300ms}, noted);
    const DNSQueryClient::Ticket answeringTicket = client.send({responderV4, DnsResponder::answeredName, 300ms}, noted);
    QCOMPARE(client.pending(), 2);
    client.cancel(silentTicket);
    client.cancel(answeringTicket);
    QCOMPARE(client.pending(), 0);
    QTest::qWait(600);
    QVERIFY(!called);
    client.cancel(silentTicket); // twice is harmless
}

void TestAresDNSQueryClient::endsWithQueriesOnTheirWay()
{
    bool called = false;
    const auto noted = [&called](const DNSQueryResult &) { called = true; };
    {
        // Destroyed before its thread has even taken up the queries.
        AresDNSQueryClient client;
        client.send({silent, DnsResponder::answeredName, 2s}, noted);
        client.send({responderV4, DnsResponder::answeredName, 2s}, noted);
    }
    {
        // And with their sockets open, one answer perhaps read and on its way to this thread.
        AresDNSQueryClient client;
        client.send({silent, DnsResponder::answeredName, 2s}, noted);
        client.send({responderV4, DnsResponder::answeredName, 2s}, noted);
        std::this_thread::sleep_for(100ms);
    }
    QTest::qWait(300);
    QVERIFY(!called);
}

// The time runs from sending the query to reading its answer, both in the client's own thread: the thread that
// asked adds nothing to it, however long it is busy before it takes the result.
void TestAresDNSQueryClient::busyThreadAddsNothingToTheTime()
{
    AresDNSQueryClient client;
    std::optional<DNSQueryResult> ended;
    client.send({responderV4, DnsResponder::answeredName, 5s},
                [&ended](const DNSQueryResult &result) { ended = result; });
    std::this_thread::sleep_for(1500ms);
    QVERIFY(QTest::qWaitFor([&ended] { return ended.has_value(); }, 8000));
    QVERIFY2(ended->answered, qPrintable(ended->error));
    // The responder answers at once: well under the time this thread was busy, even on a loaded machine.
    QVERIFY2(ended->elapsed < 1s, qPrintable(QString::number(ended->elapsed.count())));
}

void TestAresDNSQueryClient::manyAtOnceThroughABatch()
{
    AresDNSQueryClient client;
    DNSQueryBatch batch(client, 4);
    QSignalSpy finished(&batch, &DNSQueryBatch::finished);
    QList<DNSQuery> queries;
    for (int i = 0; i < 24; ++i) {
        queries.append(
            {i % 2 ? responderV6 : responderV4, i % 3 ? DnsResponder::answeredName : DnsResponder::missingName, 2s});
    }
    queries.append({silent, DnsResponder::answeredName, 300ms});
    qsizetype mostInFlight = 0;
    connect(&batch, &DNSQueryBatch::resultReady, this,
            [&] { mostInFlight = std::max(mostInFlight, client.pending()); });
    batch.start(queries);
    QVERIFY(finished.wait(5000));
    QVERIFY(mostInFlight <= 4);
    for (qsizetype i = 0; i < 24; ++i)
        QVERIFY2(batch.results().at(i)->answered, qPrintable(batch.results().at(i)->error));
    QVERIFY(!batch.results().last()->answered);
    QCOMPARE(client.pending(), 0);
}

QTEST_GUILESS_MAIN(TestAresDNSQueryClient)
#include "tst_AresDNSQueryClient.moc"
