/*
 * Checks the list of servers that DNSApplyNotice::written() derives from the servers asked for.
 * Each row gives the asked list, a notice that may leave some servers out, and the servers
 * expected to remain. Servers are matched by what they mean rather than by their text, but come
 * back in the spelling and order in which they were first asked for.
 */
#include "core/DNSApplyNotice.h"

#include <QTest>

using namespace nimbrel;

namespace {

using Family = DNSApplyNotice::LeftOut::Family;
using Reason = DNSApplyNotice::LeftOut::Reason;

DNSApplyNotice leavingOut(Family family, QStringList servers)
{
    return DNSApplyNotice{DNSApplyNotice::Timing::now, {{family, Reason::turnedOff, std::move(servers)}}};
}

} // namespace

// The servers a change wrote, as the checks after it ask them and the notification names them.
class TestDNSApplyNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theServersWrittenAreEachOnceWithoutTheLeftOut_data();
    void theServersWrittenAreEachOnceWithoutTheLeftOut();
};

void TestDNSApplyNotice::theServersWrittenAreEachOnceWithoutTheLeftOut_data()
{
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<DNSApplyNotice>("notice");
    QTest::addColumn<QStringList>("written");

    const QStringList cloudflare{"1.1.1.1", "2606:4700:4700::1111"};
    QTest::newRow("every server") << cloudflare << DNSApplyNotice() << cloudflare;
    QTest::newRow("a repeated server once, where it came first")
        << QStringList{"9.9.9.9", "1.1.1.1", "9.9.9.9"} << DNSApplyNotice() << QStringList{"9.9.9.9", "1.1.1.1"};
    // Both strings are one IPv6 address, so the second goes as a duplicate; the first is kept as
    // typed, not shortened.
    QTest::newRow("one address in two spellings: the first spelling")
        << QStringList{"2606:4700:4700:0:0:0:0:1111", "2606:4700:4700::1111"} << DNSApplyNotice()
        << QStringList{"2606:4700:4700:0:0:0:0:1111"};
    QTest::newRow("without the family the connection takes none of")
        << cloudflare << leavingOut(Family::ipv6, {"2606:4700:4700::1111"}) << QStringList{"1.1.1.1"};
    // The group 0000 is the 0 that :: already covers, so this is the asked address. A plain text
    // comparison would miss it.
    QTest::newRow("left out in another spelling")
        << cloudflare << leavingOut(Family::ipv6, {"2606:4700:4700:0000::1111"}) << QStringList{"1.1.1.1"};
    QTest::newRow("a TLS name makes another server")
        << QStringList{"1.1.1.1#cloudflare-dns.com", "1.1.1.1#one.one.one.one"}
        << leavingOut(Family::ipv4, {"1.1.1.1#ONE.one.one.one"}) << QStringList{"1.1.1.1#cloudflare-dns.com"};
    QTest::newRow("automatic DNS writes none") << QStringList{} << DNSApplyNotice() << QStringList{};
}

void TestDNSApplyNotice::theServersWrittenAreEachOnceWithoutTheLeftOut()
{
    QFETCH(QStringList, asked);
    QFETCH(DNSApplyNotice, notice);
    QFETCH(QStringList, written);
    QCOMPARE(notice.written(asked), written);
}

QTEST_GUILESS_MAIN(TestDNSApplyNotice)
#include "tst_DNSApplyNotice.moc"
