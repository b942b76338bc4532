/*
 * Table-driven tests that pin down which texts count as a literal IP address, when two spellings
 * name the same address, and how a server list loses its repeats. Qt Test runs each slot ending in
 * _data first and then calls the slot of the same name once per row, where QFETCH picks the values
 * up by column name. The three tables build on one another: what the first accepts has a canonical
 * form in the second, and the third treats two entries as repeats when they spell one address. The
 * rows hold no state between them, so a new case is a new row.
 */
#include "core/AddressValidator.h"

#include <QTest>

using namespace nimbrel;

// The class sits in a .cpp file, so the .moc file included at the end is needed to supply the code
// that Q_OBJECT declares. A _data slot must keep its partner's exact name plus the suffix, or the
// test would run without its rows.
class TestAddressValidator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsLiteralAddressesOnly_data();
    void acceptsLiteralAddressesOnly();
    void spellingsOfOneAddressCompareEqual_data();
    void spellingsOfOneAddressCompareEqual();
    void withoutRepeatsKeepsTheFirstSpelling_data();
    void withoutRepeatsKeepsTheFirstSpelling();
};

void TestAddressValidator::acceptsLiteralAddressesOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << "" << false;
    QTest::newRow("Cloudflare") << "1.1.1.1" << true;
    QTest::newRow("Cloudflare secondary") << "1.0.0.1" << true;
    QTest::newRow("router") << "192.168.88.1" << true;
    QTest::newRow("all zeros") << "0.0.0.0" << true;
    QTest::newRow("all ones") << "255.255.255.255" << true;
    QTest::newRow("three parts") << "1.1.1" << false;
    QTest::newRow("five parts") << "1.1.1.1.1" << false;
    QTest::newRow("a part above 255") << "1.1.1.256" << false;
    // Some parsers read a leading zero as octal, where 010 means 8, so the same text could name
    // different addresses.
    QTest::newRow("a leading zero") << "1.1.1.01" << false;
    QTest::newRow("a trailing dot") << "1.1.1.1." << false;
    QTest::newRow("a blank before") << " 1.1.1.1" << false;
    QTest::newRow("a blank after") << "1.1.1.1 " << false;
    // In many regular expression dialects $ also matches just before a final line break, so a
    // pattern check needs this row as well as the blank above.
    QTest::newRow("a line break after") << "1.1.1.1\n" << false;
    // The explicit length 12 covers seven address characters, the NUL and four letters. Without it
    // fromUtf16 would stop at the NUL and the row would hold a plain valid address.
    QTest::newRow("a NUL and more after an address") << QString::fromUtf16(u"1.1.1.1\u0000junk", 12) << false;
    QTest::newRow("hexadecimal IPv4 part") << "0x1.1.1.1" << false;
    QTest::newRow("unspecified IPv6") << "::" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
    QTest::newRow("full eight groups") << "2606:4700:4700:0000:0000:0000:0000:1111" << true;
    QTest::newRow("shortened") << "2606:4700:4700::1111" << true;
    QTest::newRow("upper case") << "2606:4700:4700::AbCd" << true;
    QTest::newRow("IPv4-mapped") << "::ffff:1.1.1.1" << true;
    // With two gaps there is no telling how many zero groups each one stands for.
    QTest::newRow("two double colons") << "2606::4700::1111" << false;
    QTest::newRow("zone suffix") << "fe80::1%eth0" << false;
    QTest::newRow("square brackets") << "[::1]" << false;
    QTest::newRow("prefix length") << "2606:4700::/32" << false;
    QTest::newRow("nine groups") << "1:2:3:4:5:6:7:8:9" << false;
    QTest::newRow("a group of five digits") << "12345::1" << false;
    // Four parts between dots, so the shape alone is not enough to pass.
    QTest::newRow("host name") << "one.one.one.one" << false;
    QTest::newRow("localhost") << "localhost" << false;
    // U+0661 is a digit to QChar::isDigit, so a check built on that would let this text in.
    QTest::newRow("non-ASCII digits") << QString::fromUtf16(u"\u0661.1.1.1") << false;
}

void TestAddressValidator::acceptsLiteralAddressesOnly()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(AddressValidator::isValid(text), valid);
}

void TestAddressValidator::spellingsOfOneAddressCompareEqual_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("same");
    QTest::addColumn<QString>("canonical"); // of `one`; empty when it is no address

    QTest::newRow("IPv4 as it is") << "1.1.1.1"
                                   << "1.1.1.1" << true << "1.1.1.1";
    QTest::newRow("mixed case") << "2606:4700:4700::AbCd"
                                << "2606:4700:4700::abcd" << true << "2606:4700:4700::abcd";
    QTest::newRow("leading zeros and a zero group") << "2620:00fe:0000::00fe"
                                                    << "2620:fe::fe" << true << "2620:fe::fe";
    QTest::newRow("full eight groups") << "2606:4700:4700:0000:0000:0000:0000:1111"
                                       << "2606:4700:4700::1111" << true << "2606:4700:4700::1111";
    // The address has a run of two zero groups and a run of three. The other spelling shortens the
    // first run, but the canonical form shortens the longer one.
    QTest::newRow("the longest zero run is the one shortened") << "2001:db8:0:0:1:0:0:0"
                                                               << "2001:db8::1:0:0:0" << true << "2001:db8:0:0:1::";
    QTest::newRow("upper case full form of loopback") << "0:0:0:0:0:0:0:1"
                                                      << "::1" << true << "::1";
    // The last two groups are the four bytes 01 02 03 04, which the canonical form writes as
    // 1.2.3.4.
    QTest::newRow("IPv4-mapped, dotted and hexadecimal tail") << "::FFFF:0102:0304"
                                                              << "::ffff:1.2.3.4" << true << "::ffff:1.2.3.4";
    QTest::newRow("IPv4-mapped is not the IPv4 server") << "::ffff:1.2.3.4"
                                                        << "1.2.3.4" << false << "::ffff:1.2.3.4";
    QTest::newRow("IPv4-compatible is not IPv4-mapped") << "::1.2.3.4"
                                                        << "::ffff:1.2.3.4" << false << "::1.2.3.4";
    QTest::newRow("two addresses one bit apart") << "2606:4700:4700::1111"
                                                 << "2606:4700:4700::1110" << false << "2606:4700:4700::1111";
    QTest::newRow("two IPv4 addresses") << "1.1.1.1"
                                        << "1.0.0.1" << false << "1.1.1.1";
    QTest::newRow("a trailing blank is no address") << "1.1.1.1 "
                                                    << "1.1.1.1" << false << "";
    // Texts that are no address can still be compared, and the next row shows that case then
    // counts, unlike in IPv6 groups.
    QTest::newRow("a word equals only itself") << "router"
                                               << "router" << true << "";
    QTest::newRow("a word in other case") << "Router"
                                          << "router" << false << "";
}

void TestAddressValidator::spellingsOfOneAddressCompareEqual()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    QFETCH(bool, same);
    QFETCH(QString, canonical);
    QCOMPARE(AddressValidator::comparable(one) == AddressValidator::comparable(other), same);
    // A missing canonical form becomes an empty string here, which is how the rows mark a text
    // that is no address.
    QCOMPARE(AddressValidator::canonical(one).value_or(QString()), canonical);
}

void TestAddressValidator::withoutRepeatsKeepsTheFirstSpelling_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("nothing repeated") << QStringList{"1.1.1.1", "1.0.0.1"} << QStringList{"1.1.1.1", "1.0.0.1"};
    QTest::newRow("the same text twice") << QStringList{"1.1.1.1", "1.0.0.1", "1.1.1.1"}
                                         << QStringList{"1.1.1.1", "1.0.0.1"};
    // The third entry repeats the first and is dropped. The first stays as typed, with its
    // capitals, and is not rewritten to its canonical form.
    QTest::newRow("one address in two spellings")
        << QStringList{"2606:4700:4700::AbCd", "9.9.9.9", "2606:4700:4700:0:0:0:0:abcd"}
        << QStringList{"2606:4700:4700::AbCd", "9.9.9.9"};
    // This follows from the comparison table, where the same pair is unequal.
    QTest::newRow("an IPv4 server and its mapped form are two")
        << QStringList{"1.2.3.4", "::ffff:1.2.3.4"} << QStringList{"1.2.3.4", "::ffff:1.2.3.4"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
}

void TestAddressValidator::withoutRepeatsKeepsTheFirstSpelling()
{
    QFETCH(QStringList, servers);
    QFETCH(QStringList, kept);
    QCOMPARE(AddressValidator::withoutRepeats(servers), kept);
}

QTEST_GUILESS_MAIN(TestAddressValidator)
#include "tst_AddressValidator.moc"
