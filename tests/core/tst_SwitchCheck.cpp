/*
 * Runs the check that follows a DNS switch against a scripted query client, system resolver and
 * link resolver, and tests the rules that read its result. A test fills in the scripts, calls
 * start and takes the SwitchCheckResult from a spy on finished. Replies listed in automatic need
 * no further call, while other tests end each query by hand with finish and a ticket. Tickets
 * count from 1 in the order of sending and go on counting across runs of one check. The scripts
 * are declared before the check that refers to them, so they outlive it.
 */
#include "core/SwitchCheck.h"
#include "core/SwitchCheckRules.h"
#include "tests/support/ScriptedDNSQueryClient.h"
#include "tests/support/ScriptedLinkResolver.h"
#include "tests/support/ScriptedSystemResolver.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace nimbrel;
using namespace std::chrono_literals;
using State = SwitchCheckResult::InUse::State;
using test::ScriptedDNSQueryClient;
using test::ScriptedLinkResolver;
using test::ScriptedSystemResolver;

// Lets these types serve as columns of the data tables, which hold their values by QMetaType.
Q_DECLARE_METATYPE(nimbrel::SystemResolver::Servers)
Q_DECLARE_METATYPE(nimbrel::SwitchCheckResult::InUse)
Q_DECLARE_METATYPE(nimbrel::SystemResolver::Targets)
Q_DECLARE_METATYPE(nimbrel::DnsEncryption)
Q_DECLARE_METATYPE(nimbrel::LinkLookup)

// The checks after a switch over a scripted query client and resolver, and the rules of their verdict.
class TestSwitchCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asksEveryServerAndReadsTheSystem();
    void waitsForTheSystemToTakeTheServers();
    void saysWhatTheSystemUsesWhenTheTimeIsUp_data();
    void saysWhatTheSystemUsesWhenTheTimeIsUp();
    void namesWhoElseIsAsked_data();
    void namesWhoElseIsAsked();
    void unreachableServerIsAskedAgain();
    void unansweredServerIsAskedOnceMoreBesideItsQuery();
    void inactiveConnectionIsNotRead();
    void encryptedPresetIsAskedThroughTheLink_data();
    void encryptedPresetIsAskedThroughTheLink();
    void manyServersAreAskedWithinTheBound();
    void cancelReportsNothing();
    void serversAreInUseWhenTheSystemListsThemAll_data();
    void serversAreInUseWhenTheSystemListsThemAll();
};

void TestSwitchCheck::asksEveryServerAndReadsTheSystem()
{
    ScriptedDNSQueryClient queries;
    queries.automatic = {{"1.1.1.1", DNSQueryResult::answer(12ms)},
                         {"1.0.0.1", DNSQueryResult::failure("No response within 2000 ms.", 2s)}};
    ScriptedSystemResolver resolver;
    resolver.readings = {QStringList{"1.0.0.1", "1.1.1.1"}};
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    check.start({{"1.1.1.1", "1.0.0.1"}, "example.com", 2s, "wlan0"});

    // The spy's wait succeeds only for a signal emitted after it begins, so this also shows that
    // finished comes from the event loop and not from within start.
    QVERIFY(finished.wait(1000));
    QCOMPARE(queries.sent.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        // The outer parentheses keep the commas inside the braces from being read as further
        // arguments of the macro; the same holds for the comparisons below.
        QCOMPARE(queries.sent.at(i).server, (QStringList{"1.1.1.1", "1.0.0.1"}.at(i)));
        QCOMPARE(queries.sent.at(i).name, "example.com");
        // What is left of the check's time.
        QVERIFY(queries.sent.at(i).timeout > 1500ms && queries.sent.at(i).timeout <= 2s);
    }
    // One reading is enough here, because the first one already lists both servers, though in the
    // other order.
    QCOMPARE(resolver.devices, QStringList{"wlan0"});
    const auto result = finished.first().first().value<SwitchCheckResult>();
    QCOMPARE(result.servers, (QStringList{"1.1.1.1", "1.0.0.1"}));
    QCOMPARE(result.inUse, (SwitchCheckResult::InUse{State::inUse, {"1.0.0.1", "1.1.1.1"}, {}}));
    QCOMPARE(SwitchCheckRules::answering(result), QStringList{"1.1.1.1"});
    QCOMPARE(SwitchCheckRules::silent(result), QStringList{"1.0.0.1"});
    QVERIFY(!SwitchCheckRules::noneAnswered(result));
    // The failed query took 2 s, but only servers that answered count, which leaves 12 ms.
    QCOMPARE(SwitchCheckRules::slowestAnswer(result), 12ms);
    QVERIFY(!check.isRunning());
}

void TestSwitchCheck::waitsForTheSystemToTakeTheServers()
{
    ScriptedDNSQueryClient queries;
    queries.automatic = {{"9.9.9.9", DNSQueryResult::answer(3ms)}};
    ScriptedSystemResolver resolver;
    // The old servers twice, then the new ones: the change reached the resolver a moment after it was written.
    resolver.readings = {QStringList{"192.168.1.1"}, QStringList{"192.168.1.1"}, QStringList{"9.9.9.9"}};
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    check.start({{"9.9.9.9"}, "example.com", 2s, "eth0"});
    QVERIFY(finished.wait(2000));
    // Three readings show both halves of the rule: an answered query does not end the check while
    // the system still lists the old server, and reading stops with the first list that matches.
    QCOMPARE(resolver.devices.size(), 3);
    QCOMPARE(finished.first().first().value<SwitchCheckResult>().inUse.state, State::inUse);
}

void TestSwitchCheck::encryptedPresetIsAskedThroughTheLink_data()
{
    QTest::addColumn<DnsEncryption>("encryption");
    QTest::addColumn<QString>("device");
    QTest::addColumn<LinkLookup>("lookup");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("noneAnswered");

    const LinkLookup overTls{true, true, true, 5ms, {}};
    const LinkLookup failed{false, false, false, 1s, "All attempts to contact name servers or networks failed"};
    QTest::newRow("required, answered over TLS") << DnsEncryption::required << "wlan0" << overTls << true << false;
    QTest::newRow("when available, fell back to plain DNS")
        << DnsEncryption::whenAvailable << "wlan0" << LinkLookup{true, false, false, 4ms, {}} << true << false;
    // The query client is scripted to answer for this server, yet the result must say that none
    // answered: a failed lookup through the link is not made up for by asking the server directly.
    QTest::newRow("required, no answer through the link")
        << DnsEncryption::required << "wlan0" << failed << true << true;
    // Not active: there is no link to ask; each server is asked directly by its address.
    QTest::newRow("required, connection not active") << DnsEncryption::required << "" << failed << false << false;
    // The failed lookup is scripted here and in the row above but must never be used, so an answer
    // in the result can only have come from the direct query.
    QTest::newRow("plain preset: each server directly") << DnsEncryption::none << "wlan0" << failed << false << false;
}

void TestSwitchCheck::encryptedPresetIsAskedThroughTheLink()
{
    QFETCH(DnsEncryption, encryption);
    QFETCH(QString, device);
    QFETCH(LinkLookup, lookup);
    QFETCH(bool, throughLink);
    QFETCH(bool, noneAnswered);

    ScriptedDNSQueryClient queries;
    queries.automatic = {{"1.1.1.1", DNSQueryResult::answer(12ms)}};
    ScriptedSystemResolver resolver;
    // The old server first: the link is asked only once the resolver uses the new one.
    resolver.readings = {QStringList{"192.168.1.1"}, QStringList{"1.1.1.1"}};
    ScriptedLinkResolver links;
    links.outcomes = {lookup};
    SwitchCheck check(queries, resolver, &links);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    // The part after the # names the server for TLS. A direct query goes to the bare address,
    // while the result lists the server as it was passed in.
    check.start({{"1.1.1.1#cloudflare-dns.com"}, "example.com", 2s, device, {}, encryption});
    QVERIFY(finished.wait(2000));

    const auto result = finished.first().first().value<SwitchCheckResult>();
    QCOMPARE(result.encryption, encryption);
    QCOMPARE(SwitchCheckRules::noneAnswered(result), noneAnswered);
    // Through the link there is one lookup for the connection as a whole and no query to a server.
    // The two readings show that the lookup waited for the new server to be listed.
    if (throughLink) {
        QCOMPARE(result.throughLink, std::optional<LinkLookup>(lookup));
        QCOMPARE(links.devices, QStringList{device});
        QCOMPARE(links.names, QStringList{"example.com"});
        QVERIFY(queries.sent.isEmpty());
        QCOMPARE(resolver.devices.size(), 2);
        QCOMPARE(result.inUse.state, State::inUse);
    } else {
        // Without the link the optional stays empty, which tells "not asked this way" apart from a
        // lookup that failed.
        QCOMPARE(result.throughLink, std::nullopt);
        QVERIFY(links.devices.isEmpty());
        QCOMPARE(queries.sent.size(), 1);
        QCOMPARE(queries.sent.first().server, "1.1.1.1");
        QCOMPARE(SwitchCheckRules::answering(result), QStringList{"1.1.1.1#cloudflare-dns.com"});
    }
}

void TestSwitchCheck::saysWhatTheSystemUsesWhenTheTimeIsUp_data()
{
    QTest::addColumn<SystemResolver::Servers>("reading");
    QTest::addColumn<SwitchCheckResult::InUse>("inUse");

    QTest::newRow("other servers") << SystemResolver::Servers(QStringList{"10.0.0.1"})
                                   << SwitchCheckResult::InUse{State::elsewhere, {"10.0.0.1"}, {}};
    // One of the two servers in the list is not enough; both have to be there, or the verdict is
    // elsewhere.
    QTest::newRow("only one of the two new ones")
        << SystemResolver::Servers(QStringList{"9.9.9.9", "10.0.0.1"})
        << SwitchCheckResult::InUse{State::elsewhere, {"9.9.9.9", "10.0.0.1"}, {}};
    // An empty list is a successful reading and so counts as elsewhere; unreadable is kept for a
    // reading that returns an error, whose text is passed on in the last field.
    QTest::newRow("none at all") << SystemResolver::Servers(QStringList{})
                                 << SwitchCheckResult::InUse{State::elsewhere, {}, {}};
    QTest::newRow("unreadable") << SystemResolver::Servers(std::unexpected(QString("cannot read")))
                                << SwitchCheckResult::InUse{State::unreadable, {}, "cannot read"};
}

void TestSwitchCheck::saysWhatTheSystemUsesWhenTheTimeIsUp()
{
    QFETCH(SystemResolver::Servers, reading);
    QFETCH(SwitchCheckResult::InUse, inUse);

    ScriptedDNSQueryClient queries;
    queries.automatic = {{"9.9.9.9", DNSQueryResult::answer(3ms)}, {"149.112.112.112", DNSQueryResult::answer(4ms)}};
    ScriptedSystemResolver resolver;
    resolver.readings = {reading};
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    QElapsedTimer clock;
    clock.start();
    // The queries are answered, but no reading in the table satisfies the check, so the 300 ms
    // have to run out before it reports.
    check.start({{"9.9.9.9", "149.112.112.112"}, "example.com", 300ms, "eth0"});
    QVERIFY(finished.wait(2000));
    // Read again and again until the time was up, and not for long after.
    QVERIFY2(clock.elapsed() >= 300 && clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(resolver.devices.size() >= 2);
    QCOMPARE(finished.first().first().value<SwitchCheckResult>().inUse, inUse);
}

void TestSwitchCheck::namesWhoElseIsAsked_data()
{
    QTest::addColumn<QStringList>("systemServers");
    QTest::addColumn<SystemResolver::Targets>("targets");
    QTest::addColumn<State>("state");
    QTest::addColumn<QList<LookupTarget>>("others");

    using T = LookupTarget;
    // The target on eth0 is the connection being checked, so it must not appear among the others.
    const T own{T::Source::connection, "eth0", {}, {"9.9.9.9"}};
    const T vpn{T::Source::connection, "vpn0", {}, {"10.8.0.1"}};
    // The resolver gives only the device. The name expected here comes from the service list
    // handed to start, matched by the device vpn0.
    const T vpnNamed{T::Source::connection, "vpn0", "Office VPN", {"10.8.0.1"}};
    QTest::newRow("also another connection")
        << QStringList{"9.9.9.9"} << SystemResolver::Targets{QList{own, vpn}} << State::inUse << QList{vpnNamed};
    // The empty reading keeps the check going until its time is up, and the VPN still has to be
    // named beside the verdict elsewhere.
    QTest::newRow("another connection instead")
        << QStringList{} << SystemResolver::Targets{QList{vpn}} << State::elsewhere << QList{vpnNamed};
    QTest::newRow("no one else") << QStringList{"9.9.9.9"} << SystemResolver::Targets{QList{own}} << State::inUse
                                 << QList<T>{};
    // The verdict on the new servers stands without it.
    QTest::newRow("who else could not be read")
        << QStringList{"9.9.9.9"} << SystemResolver::Targets{std::unexpected(QStringLiteral("no bus"))} << State::inUse
        << QList<T>{};
}

void TestSwitchCheck::namesWhoElseIsAsked()
{
    QFETCH(QStringList, systemServers);
    QFETCH(SystemResolver::Targets, targets);
    QFETCH(State, state);
    QFETCH(QList<LookupTarget>, others);
    ScriptedDNSQueryClient queries;
    queries.automatic = {{"9.9.9.9", DNSQueryResult::answer(3ms)}};
    ScriptedSystemResolver resolver;
    resolver.readings = {systemServers};
    resolver.targetReadings = {targets};
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    const QList<NetworkServiceInfo> services{{ServiceID("vpn"), "Office VPN", "Ethernet", "vpn0", true},
                                             {ServiceID("lan"), "Office LAN", "Ethernet", "eth0", true}};
    check.start({{"9.9.9.9"}, "example.com", 300ms, "eth0", services});
    QVERIFY(finished.wait(2000));
    const auto inUse = finished.first().first().value<SwitchCheckResult>().inUse;
    QCOMPARE(inUse.state, state);
    QCOMPARE(inUse.others, others);
    // The targets are read a single time per check, even in the row where the servers are read
    // until the time runs out.
    QCOMPARE(resolver.targetReads, 1);
}

void TestSwitchCheck::unreachableServerIsAskedAgain()
{
    ScriptedDNSQueryClient queries;
    ScriptedSystemResolver resolver;
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    // The empty last field means there is no device to read, so this run depends on the queries
    // alone.
    check.start({{"fd00:1::53", "10.0.0.53"}, "example.com", 1s, {}});
    // Right after the switch the route to one server is not there yet; a refusal is an answer of the server's own.
    queries.finish(1, DNSQueryResult::unreached("The server could not be reached."));
    // Ends the second server's part: a refusal is final. Only the unreached first server is asked
    // again, as the third query.
    queries.finish(2, DNSQueryResult::failure("The server refused the query."));
    QTRY_COMPARE(queries.sent.size(), 3);
    QCOMPARE(queries.sent.last().server, "fd00:1::53");
    QVERIFY(queries.sent.last().timeout < 1s);
    queries.finish(3, DNSQueryResult::answer(2ms));
    // No wait is needed, since the check reports while the last query is being finished.
    QCOMPARE(finished.size(), 1);
    const auto result = finished.first().first().value<SwitchCheckResult>();
    // Answers stand in the order of the servers and not of their arrival: the refusal came in
    // first but belongs to the second server.
    QCOMPARE(result.answers, (QList<DNSQueryResult>{DNSQueryResult::answer(2ms),
                                                    DNSQueryResult::failure("The server refused the query.")}));

    // One that stays out of reach ends with the time, as unreachable.
    queries.automatic = {{"192.0.2.1", DNSQueryResult::unreached("The server could not be reached.")}};
    // The same check can be started again once it has finished. The sent list keeps growing, so at
    // least 5 entries below mean 3 from the first run and 2 or more from this one.
    check.start({{"192.0.2.1"}, "example.com", 350ms, {}});
    QVERIFY(finished.wait(1500));
    QCOMPARE(finished.last().first().value<SwitchCheckResult>().answers.first().unreachable, true);
    QVERIFY(queries.sent.size() >= 5);
}

void TestSwitchCheck::unansweredServerIsAskedOnceMoreBesideItsQuery()
{
    // A datagram may be lost, as while a connection's addresses are set again right after a switch.
    ScriptedDNSQueryClient queries;
    ScriptedSystemResolver resolver;
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    check.start({{"fd00:1::1", "10.0.0.53"}, "example.com", 2s, {}});
    // Ticket 1 is left open on purpose: the third query has to go out beside it, without waiting
    // for it to fail.
    queries.finish(2, DNSQueryResult::answer(3ms));
    QTRY_COMPARE_WITH_TIMEOUT(queries.sent.size(), 3, 1500);
    QCOMPARE(queries.sent.last().server, "fd00:1::1");
    // Less than 1600 ms of the 2 s remain, so the second query was sent more than 400 ms after the
    // start.
    QVERIFY(queries.sent.last().timeout < 1600ms); // what is left of the time
    // The first answer counts, and the query still on its way is dropped.
    queries.finish(3, DNSQueryResult::answer(2ms));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<SwitchCheckResult>().answers,
             (QList<DNSQueryResult>{DNSQueryResult::answer(2ms), DNSQueryResult::answer(3ms)}));
    // Cancelling the slower query leaves nothing open that could report into a check that is
    // already over.
    QCOMPARE(queries.cancelled, QList<DNSQueryClient::Ticket>{1});
    QCOMPARE(queries.open(), 0);

    // Silent only once every query to it has ended unanswered.
    check.start({{"192.0.2.1"}, "example.com", 700ms, {}});
    // Ticket 4 is the first query of this run and ticket 5 the repeated one.
    QTRY_COMPARE_WITH_TIMEOUT(queries.sent.size(), 5, 1500);
    queries.finish(4, DNSQueryResult::failure("No response within 700 ms.", 700ms));
    // Still 1, from the earlier run: one failure does not settle the server while its other query
    // is open.
    QCOMPARE(finished.size(), 1);
    queries.finish(5, DNSQueryResult::failure("No response within 200 ms.", 200ms));
    QCOMPARE(finished.size(), 2);
    // With no answer from either query, the result of the one that ended last is kept.
    QCOMPARE(finished.last().first().value<SwitchCheckResult>().answers,
             QList<DNSQueryResult>{DNSQueryResult::failure("No response within 200 ms.", 200ms)});
    // No more are sent once the time is up.
    QTest::qWait(700);
    QCOMPARE(queries.sent.size(), 5);
}

void TestSwitchCheck::inactiveConnectionIsNotRead()
{
    ScriptedDNSQueryClient queries;
    queries.automatic = {{"192.168.88.1", DNSQueryResult::failure("No response within 2000 ms.", 2s)}};
    ScriptedSystemResolver resolver;
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    // Without a device the resolver is not touched, and the state says that it was not checked,
    // which differs from elsewhere and from unreadable. The check then ends with its last query.
    check.start({{"192.168.88.1"}, "example.com", 2s, {}});
    QVERIFY(finished.wait(1000));
    QVERIFY(resolver.devices.isEmpty());
    const auto result = finished.first().first().value<SwitchCheckResult>();
    QCOMPARE(result.inUse.state, State::notChecked);
    QVERIFY(SwitchCheckRules::noneAnswered(result));
}

void TestSwitchCheck::manyServersAreAskedWithinTheBound()
{
    // A hand-written settings file may list any number of servers: no more than the bound are asked at once.
    ScriptedDNSQueryClient queries;
    ScriptedSystemResolver resolver;
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    QStringList servers;
    for (int i = 1; i <= 3 * SwitchCheck::maxInFlight; ++i)
        servers.append(QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1));
    check.start({servers, "example.com", 5s, {}});
    QCOMPARE(queries.open(), SwitchCheck::maxInFlight);
    // Each finished query must free its place and send the next one at once, since no event loop
    // runs in this loop and the next ticket has to exist by the time it is finished.
    for (DNSQueryClient::Ticket ticket = 1; ticket <= DNSQueryClient::Ticket(servers.size()); ++ticket) {
        QVERIFY(queries.open() <= SwitchCheck::maxInFlight);
        // Odd tickets answer and even ones fail, so exactly half of the servers answer when their
        // number is even. That needs an even maxInFlight: with 5 there would be 15 servers and 8
        // answers, while 15 / 2 is 7.
        queries.finish(ticket, ticket % 2 ? DNSQueryResult::answer(1ms) : DNSQueryResult::failure("refused"));
    }
    QCOMPARE(queries.sent.size(), servers.size());
    QCOMPARE(finished.size(), 1);
    const auto result = finished.first().first().value<SwitchCheckResult>();
    QCOMPARE(result.answers.size(), servers.size());
    QCOMPARE(SwitchCheckRules::answering(result).size(), servers.size() / 2);
}

void TestSwitchCheck::cancelReportsNothing()
{
    ScriptedDNSQueryClient queries;
    ScriptedSystemResolver resolver;
    // This list never matches the servers asked for, so a check that was not cancelled would go on
    // reading and report once its 200 ms were over.
    resolver.readings = {QStringList{"10.0.0.1"}};
    SwitchCheck check(queries, resolver);
    QSignalSpy finished(&check, &SwitchCheck::finished);
    check.start({{"1.1.1.1", "1.0.0.1"}, "example.com", 200ms, "eth0"});
    check.cancel();
    QCOMPARE(queries.open(), 0);
    // The wait is twice the check's own time, so a report at the end of that time would be caught
    // too.
    QVERIFY(!finished.wait(400));
    const qsizetype reads = resolver.devices.size();
    QTest::qWait(150);
    QCOMPARE(resolver.devices.size(), reads); // no reading goes on
}

void TestSwitchCheck::serversAreInUseWhenTheSystemListsThemAll_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<bool>("inUse");

    QTest::newRow("the same") << QStringList{"1.1.1.1", "1.0.0.1"} << QStringList{"1.0.0.1", "1.1.1.1"} << true;
    QTest::newRow("among more") << QStringList{"1.1.1.1"} << QStringList{"10.0.0.1", "1.1.1.1"} << true;
    // Both spellings are the same address, so the comparison cannot be one of plain text.
    QTest::newRow("IPv6 spelled otherwise") << QStringList{"2620:FE::00FE"} << QStringList{"2620:fe::fe"} << true;
    QTest::newRow("one missing") << QStringList{"1.1.1.1", "1.0.0.1"} << QStringList{"1.1.1.1"} << false;
    QTest::newRow("none listed") << QStringList{"1.1.1.1"} << QStringList{} << false;
    // All of no servers would be listed trivially; the rule still answers false, so an empty list
    // is never reported as in use.
    QTest::newRow("nothing to use") << QStringList{} << QStringList{"1.1.1.1"} << false;
    const QStringList four{"1.1.1.1", "1.0.0.1", "2606:4700:4700::1111", "2606:4700:4700::1001"};
    // A list of three is as full as it can get, so the fourth server may be missing as long as all
    // three listed are from the new ones.
    QTest::newRow("four, of which the C library asks three") << four << four.first(3) << true;
    QTest::newRow("four, three asked but one is another's")
        << four << QStringList{"1.1.1.1", "1.0.0.1", "10.0.0.1"} << false;
    // With only two listed there was room for a third, so the missing servers cannot be put down
    // to the limit.
    QTest::newRow("four, only two asked") << four << four.first(2) << false;
    // Three servers fit within the limit, so here each of them has to be listed.
    QTest::newRow("three, two asked") << four.first(3) << four.first(2) << false;
}

void TestSwitchCheck::serversAreInUseWhenTheSystemListsThemAll()
{
    QFETCH(QStringList, servers);
    QFETCH(QStringList, system);
    QFETCH(bool, inUse);
    QCOMPARE(SwitchCheckRules::isInUse(servers, system), inUse);
}

// A core application is enough: the timers and the waiting need an event loop but no GUI.
QTEST_GUILESS_MAIN(TestSwitchCheck)
#include "tst_SwitchCheck.moc"
