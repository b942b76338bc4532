/*
 * Pins down the exact wording shown after a DNS switch, without any network: the alert for servers
 * that did not answer, the label of the way back, and the notification's summary and body. Results
 * are built by hand and passed to the text functions, and the returned strings are compared whole.
 * The label and notification tests take their cases from the rows of their _data functions, so a
 * new case is a new row.
 */
#include "application/checks/CheckTexts.h"

#include <QTest>

using namespace nimbrel;
using namespace std::chrono_literals;
using State = SwitchCheckResult::InUse::State;

namespace {

// Answers belong to servers by position: the first answer is that of the first server. Leaving out
// inUse gives a default state, for which the body says nothing about the system.
SwitchCheckResult checked(QStringList servers, QList<DNSQueryResult> answers, SwitchCheckResult::InUse inUse = {})
{
    return SwitchCheckResult{std::move(servers), std::move(answers), std::move(inUse)};
}

// Neither the message nor the two seconds may turn up in a body: a failed query reads only as "did
// not answer".
const DNSQueryResult silence = DNSQueryResult::failure("No response within 2000 ms.", 2s);

} // namespace

// The wording of the checks after a switch.
class TestCheckTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noAnswerAlertOffersTheWayBack();
    void goBackNamesWhatWasThere_data();
    void goBackNamesWhatWasThere();
    void notificationSaysWhoAnsweredAndWhatIsInUse_data();
    void notificationSaysWhoAnsweredAndWhatIsInUse();
};

void TestCheckTexts::noAnswerAlertOffersTheWayBack()
{
    // The label is passed bare, and the alert puts "Go Back to " in front of it.
    QCOMPARE(CheckTexts::noAnswerAlert("Router", {"192.168.88.1"}, "Office LAN", "Automatic (DHCP)"),
             (Alert{"The server of \u201cRouter\u201d did not answer (192.168.88.1).",
                    "Names may not resolve on Office LAN now.",
                    Alert::Style::warning,
                    {"Go Back to Automatic (DHCP)", "Keep"}}));
    // Several servers; and nothing to go back to when the earlier DNS could not be read.
    const Alert alone = CheckTexts::noAnswerAlert("Quad9", {"9.9.9.9", "149.112.112.112"}, "Wi-Fi", {});
    // One server gives "The server of", several give "None of the servers of". With no label the
    // way back is dropped and "Keep" is the only button.
    QCOMPARE(alone.message, "None of the servers of \u201cQuad9\u201d answered (9.9.9.9, 149.112.112.112).");
    QCOMPARE(alone.buttons, QStringList{"Keep"});
}

void TestCheckTexts::goBackNamesWhatWasThere_data()
{
    QTest::addColumn<DNSReadResult>("before");
    QTest::addColumn<QString>("label");

    // The servers are in the reverse order of the "Cloudflare" preset below and still match it, so
    // order does not count.
    QTest::newRow("a preset") << DNSReadResult::withServers({"1.0.0.1", "1.1.1.1"}) << "Cloudflare";
    QTest::newRow("automatic") << DNSReadResult::notConfigured() << "Automatic (DHCP)";
    // The first preset in the test has exactly these servers but an empty name, so the label falls
    // back to the addresses.
    QTest::newRow("servers of no preset")
        << DNSReadResult::withServers({"10.0.0.53", "10.0.0.54"}) << "10.0.0.53, 10.0.0.54";
    // One of Cloudflare's two servers is not enough for a match; the whole set must be there.
    QTest::newRow("part of a preset is no preset") << DNSReadResult::withServers({"1.1.1.1"}) << "1.1.1.1";
    // An empty label is what leaves the button for going back out of the alert.
    QTest::newRow("unreadable") << DNSReadResult::unrecognizedService() << QString();
}

void TestCheckTexts::goBackNamesWhatWasThere()
{
    QFETCH(DNSReadResult, before);
    QFETCH(QString, label);
    const QList<DNSPreset> presets{{QUuid::createUuid(), "", {"10.0.0.53", "10.0.0.54"}},
                                   {QUuid::createUuid(), "Cloudflare", {"1.1.1.1", "1.0.0.1"}}};
    QCOMPARE(CheckTexts::choiceLabel(before, presets), label);
}

void TestCheckTexts::notificationSaysWhoAnsweredAndWhatIsInUse_data()
{
    QTest::addColumn<SwitchCheckResult>("result");
    QTest::addColumn<QString>("body");

    // The time given is that of the slowest answer: of 12 ms and 9.4 ms, the body names 12 ms.
    QTest::newRow("both answered, in use")
        << checked({"1.1.1.1", "1.0.0.1"}, {DNSQueryResult::answer(12ms), DNSQueryResult::answer(9400us)},
                   {State::inUse, {"1.1.1.1", "1.0.0.1"}, {}})
        << "1.1.1.1 and 1.0.0.1 answered in 12 ms. In use by the system.";
    // A time of 300 microseconds reads "under 1 ms", not 0 ms. The silent server's two seconds do
    // not count towards the time.
    QTest::newRow("one silent") << checked({"1.1.1.1", "1.0.0.1"}, {DNSQueryResult::answer(300us), silence},
                                           {State::inUse, {}, {}})
                                << "1.1.1.1 answered in under 1 ms; 1.0.0.1 did not answer. In use by the system.";
    QTest::newRow("none answered, connection not active")
        << checked({"192.168.88.1"}, {silence}) << "192.168.88.1 did not answer.";
    QTest::newRow("another connection's servers win")
        << checked({"9.9.9.9"}, {DNSQueryResult::answer(20ms)}, {State::elsewhere, {"10.0.0.1", "10.0.0.2"}, {}})
        << "9.9.9.9 answered in 20 ms. Not in use: the system uses 10.0.0.1 and 10.0.0.2 instead.";
    // Same state as in the row before but with an empty list, which needs a sentence without
    // addresses.
    QTest::newRow("the system lists none for it")
        << checked({"9.9.9.9"}, {DNSQueryResult::answer(20ms)}, {State::elsewhere, {}, {}})
        << "9.9.9.9 answered in 20 ms. Not in use: the system lists no DNS servers for this connection.";
    // Three servers are joined with a comma and a final "and". The reason is appended as it is,
    // with no full stop added.
    QTest::newRow("the system cannot be read")
        << checked({"9.9.9.9", "149.112.112.112", "2620:fe::fe"},
                   {DNSQueryResult::answer(20ms), DNSQueryResult::answer(2ms), DNSQueryResult::answer(7ms)},
                   {State::unreadable, {}, "/etc/resolv.conf could not be read: No such file or directory"})
        << "9.9.9.9, 149.112.112.112 and 2620:fe::fe answered in 20 ms. Whether the system uses them is unknown: "
           "/etc/resolv.conf could not be read: No such file or directory";
    QTest::newRow("automatic: nothing was checked") << SwitchCheckResult{} << QString();

    // Who else the system asks, named.
    const LookupTarget vpn{LookupTarget::Source::connection, "veth2", "Office VPN", {"10.8.0.1"}};
    // The arguments are the source, the interface, the connection's name and its servers. Where
    // the name is known it is used, not the interface.
    const LookupTarget wiredAuto{LookupTarget::Source::connection, "veth1", "Wired Auto", {"10.87.2.53"}};
    // Has no name, so the text falls back to the interface: "the connection on wg0".
    const LookupTarget unnamed{LookupTarget::Source::connection, "wg0", {}, {"10.9.0.1", "10.9.0.2"}};
    QTest::newRow("in use, and another connection's servers as well")
        << checked({"9.9.9.9"}, {DNSQueryResult::answer(20ms)}, {State::inUse, {"9.9.9.9"}, {}, {wiredAuto}})
        << "9.9.9.9 answered in 20 ms. In use by the system. Lookups also go to Wired Auto (10.87.2.53).";
    QTest::newRow("as well, two others, one of no known name")
        << checked({"9.9.9.9"}, {DNSQueryResult::answer(20ms)}, {State::inUse, {"9.9.9.9"}, {}, {wiredAuto, unnamed}})
        << "9.9.9.9 answered in 20 ms. In use by the system. Lookups also go to Wired Auto (10.87.2.53) and the "
           "connection on wg0 (10.9.0.1, 10.9.0.2).";
    QTest::newRow("a VPN instead")
        << checked({"9.9.9.9"}, {DNSQueryResult::answer(20ms)}, {State::elsewhere, {"10.8.0.1"}, {}, {vpn}})
        << "9.9.9.9 answered in 20 ms. Not in use. Lookups go to Office VPN (10.8.0.1) instead.";
    // A resolver target on its own has nothing better to be called by, so the plain wording stays.
    QTest::newRow("only servers of no connection instead: what the system uses")
        << checked({"9.9.9.9"}, {DNSQueryResult::answer(20ms)},
                   {State::elsewhere, {"10.0.0.1"}, {}, {{LookupTarget::Source::resolver, {}, {}, {"10.0.0.1"}}}})
        << "9.9.9.9 answered in 20 ms. Not in use: the system uses 10.0.0.1 instead.";
    // Beside a target that can be named, the resolver's servers get a description too, so the
    // reader can tell the two apart.
    QTest::newRow("NetworkManager's global DNS instead")
        << checked({"9.9.9.9"}, {DNSQueryResult::answer(20ms)},
                   {State::elsewhere,
                    {"1.2.3.4"},
                    {},
                    {{LookupTarget::Source::globalDns, {}, {}, {"1.2.3.4"}},
                     {LookupTarget::Source::resolver, {}, {}, {"192.0.2.53"}}}})
        << "9.9.9.9 answered in 20 ms. Not in use. Lookups go to NetworkManager\u2019s global DNS (1.2.3.4) and the "
           "resolver\u2019s own servers (192.0.2.53) instead.";
}

void TestCheckTexts::notificationSaysWhoAnsweredAndWhatIsInUse()
{
    QFETCH(SwitchCheckResult, result);
    QFETCH(QString, body);
    QCOMPARE(CheckTexts::notificationBody(result), body);
    // Does not depend on the row; it is simply checked again with each one.
    QCOMPARE(CheckTexts::notificationSummary("Office LAN", "Cloudflare"), "Office LAN now uses Cloudflare");
}

// Only strings are compared, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestCheckTexts)
#include "tst_CheckTexts.moc"
