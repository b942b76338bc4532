/*
 * Checks the text form of a DNS server, an address that may be followed by # and a TLS host name.
 * One table covers validity and the split into two parts, another covers the forms used for
 * comparison, and a last test removes repeats from a list. Splitting and validating are separate:
 * address() and tlsName() return their parts for entries that isValid() refuses too.
 */
#include "core/ServerEntry.h"

#include <QTest>

using namespace nimbrel;

class TestServerEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsAnAddressWithAnOptionalHostName_data();
    void acceptsAnAddressWithAnOptionalHostName();
    void comparesByAddressAndName_data();
    void comparesByAddressAndName();
    void withoutRepeatsKeepsNamedAndUnnamedApart();
};

// Invalid rows also state both parts, because the split must work before anything is known about
// validity. The valid names sit at or within the limits, and most of the invalid ones break a
// single rule, so a failing row points to that rule.
void TestServerEntry::acceptsAnAddressWithAnOptionalHostName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("tlsName");

    QTest::newRow("IPv4 alone") << "1.1.1.1" << true << "1.1.1.1"
                                << "";
    QTest::newRow("IPv4 with a name") << "1.1.1.1#cloudflare-dns.com" << true << "1.1.1.1"
                                      << "cloudflare-dns.com";
    QTest::newRow("IPv6 with a name") << "2606:4700:4700::1111#cloudflare-dns.com" << true << "2606:4700:4700::1111"
                                      << "cloudflare-dns.com";
    QTest::newRow("a one-label name") << "10.0.0.1#router" << true << "10.0.0.1"
                                      << "router";
    // The name is returned in the case it was typed in; case is ignored only when entries are
    // compared.
    QTest::newRow("upper case and digits") << "9.9.9.9#DNS9.Quad9.NET" << true << "9.9.9.9"
                                           << "DNS9.Quad9.NET";
    // 63 characters is the longest label that passes; the next row has one more and fails.
    QTest::newRow("a label of 63 characters")
        << "1.1.1.1#" + QString(63, u'a') + ".example" << true << "1.1.1.1" << QString(63, u'a') + ".example";
    QTest::newRow("a label of 64 characters")
        << "1.1.1.1#" + QString(64, u'a') << false << "1.1.1.1" << QString(64, u'a');
    // Four labels of 62 characters with their dots make 4 * 63 = 252, and "ab" brings the name to
    // 254. No label is too long, so it is the total length that fails.
    QTest::newRow("a name of 254 characters") << "1.1.1.1#" + (QString(62, u'a') + u'.').repeated(4) + "ab" << false
                                              << "1.1.1.1" << (QString(62, u'a') + u'.').repeated(4) + "ab";
    QTest::newRow("an empty name") << "1.1.1.1#" << false << "1.1.1.1"
                                   << "";
    // A port stays with the part it was typed in, which then fails as an address here or as a host
    // name in the next row.
    QTest::newRow("a port, which has no place") << "1.1.1.1:853#dns.example" << false << "1.1.1.1:853"
                                                << "dns.example";
    QTest::newRow("a port after the name") << "1.1.1.1#dns.example:853" << false << "1.1.1.1"
                                           << "dns.example:853";
    // The split is at the first mark, so the second one ends up in the name, where it is not
    // allowed.
    QTest::newRow("a second mark") << "1.1.1.1#a#b" << false << "1.1.1.1"
                                   << "a#b";
    QTest::newRow("a dot at the end") << "1.1.1.1#dns.example." << false << "1.1.1.1"
                                      << "dns.example.";
    QTest::newRow("an empty label") << "1.1.1.1#dns..example" << false << "1.1.1.1"
                                    << "dns..example";
    QTest::newRow("a hyphen in front") << "1.1.1.1#-dns.example" << false << "1.1.1.1"
                                       << "-dns.example";
    QTest::newRow("a hyphen at a label's end") << "1.1.1.1#dns-.example" << false << "1.1.1.1"
                                               << "dns-.example";
    QTest::newRow("an underscore") << "1.1.1.1#dns_1.example" << false << "1.1.1.1"
                                   << "dns_1.example";
    QTest::newRow("a space") << "1.1.1.1#dns example" << false << "1.1.1.1"
                             << "dns example";
    QTest::newRow("a non-ASCII name (written in its ASCII form instead)")
        << "1.1.1.1#dns.bücher.example" << false << "1.1.1.1"
        << "dns.bücher.example";
    QTest::newRow("a name without an address") << "#dns.example" << false << ""
                                               << "dns.example";
    QTest::newRow("a host name in place of the address") << "dns.google#dns.google" << false << "dns.google"
                                                         << "dns.google";
}

void TestServerEntry::acceptsAnAddressWithAnOptionalHostName()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, address);
    QFETCH(QString, tlsName);
    QCOMPARE(ServerEntry::isValid(text), valid);
    QCOMPARE(ServerEntry::address(text), address);
    // QString compares a null and an empty string as equal, so the rows without a name do not say
    // which of the two is returned.
    QCOMPARE(ServerEntry::tlsName(text), tlsName);
}

// Each row gives two entries and says whether they match as whole servers and by address alone. An
// entry with a name and one without are different servers at the same address.
void TestServerEntry::comparesByAddressAndName_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("sameServer");
    QTest::addColumn<bool>("sameAddress");

    QTest::newRow("names differ in case only") << "1.1.1.1#Cloudflare-DNS.com"
                                               << "1.1.1.1#cloudflare-dns.com" << true << true;
    // Different spellings of an IPv6 address must yield one comparable form, so comparing the
    // typed text would not do.
    QTest::newRow("two spellings of one IPv6 address with one name")
        << "2606:4700:4700:0:0:0:0:1111#dns.example"
        << "2606:4700:4700::1111#dns.example" << true << true;
    QTest::newRow("with and without a name") << "1.1.1.1#cloudflare-dns.com"
                                             << "1.1.1.1" << false << true;
    QTest::newRow("two names") << "1.1.1.1#one.example"
                               << "1.1.1.1#two.example" << false << true;
    QTest::newRow("one name, two addresses") << "1.1.1.1#dns.example"
                                             << "1.0.0.1#dns.example" << false << false;
}

void TestServerEntry::comparesByAddressAndName()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, sameServer);
    QFETCH(bool, sameAddress);
    // Tests only whether the two forms are equal, not what they look like, so their format can
    // change without breaking this test.
    QCOMPARE(ServerEntry::comparable(left) == ServerEntry::comparable(right), sameServer);
    QCOMPARE(ServerEntry::comparableAddress(left) == ServerEntry::comparableAddress(right), sameAddress);
}

void TestServerEntry::withoutRepeatsKeepsNamedAndUnnamedApart()
{
    const QStringList servers{"1.1.1.1#dns.example", "1.1.1.1", "1.1.1.1#DNS.example", "1.0.0.1", "1.1.1.1"};
    QCOMPARE(ServerEntry::withoutRepeats(servers), (QStringList{"1.1.1.1#dns.example", "1.1.1.1", "1.0.0.1"}));
}

// Creates no application object, so a test added here must not depend on one, for example on a
// running event loop.
QTEST_APPLESS_MAIN(TestServerEntry)
#include "tst_ServerEntry.moc"
