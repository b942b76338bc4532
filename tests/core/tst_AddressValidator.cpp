#include "core/AddressValidator.h"

#include <QTest>

using namespace nimbrel;

class TestAddressValidator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsLiteralAddressesOnly_data();
    void acceptsLiteralAddressesOnly();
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
    QTest::newRow("a leading zero") << "1.1.1.01" << false;
    QTest::newRow("a trailing dot") << "1.1.1.1." << false;
    QTest::newRow("a blank before") << " 1.1.1.1" << false;
    QTest::newRow("a blank after") << "1.1.1.1 " << false;
    QTest::newRow("a line break after") << "1.1.1.1\n" << false;
    QTest::newRow("a NUL and more after an address") << QString::fromUtf16(u"1.1.1.1\u0000junk", 12) << false;
    QTest::newRow("hexadecimal IPv4 part") << "0x1.1.1.1" << false;
    QTest::newRow("unspecified IPv6") << "::" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
    QTest::newRow("full eight groups") << "2606:4700:4700:0000:0000:0000:0000:1111" << true;
    QTest::newRow("shortened") << "2606:4700:4700::1111" << true;
    QTest::newRow("upper case") << "2606:4700:4700::AbCd" << true;
    QTest::newRow("IPv4-mapped") << "::ffff:1.1.1.1" << true;
    QTest::newRow("two double colons") << "2606::4700::1111" << false;
    QTest::newRow("zone suffix") << "fe80::1%eth0" << false;
    QTest::newRow("square brackets") << "[::1]" << false;
    QTest::newRow("prefix length") << "2606:4700::/32" << false;
    QTest::newRow("nine groups") << "1:2:3:4:5:6:7:8:9" << false;
    QTest::newRow("a group of five digits") << "12345::1" << false;
    QTest::newRow("host name") << "one.one.one.one" << false;
    QTest::newRow("localhost") << "localhost" << false;
    QTest::newRow("non-ASCII digits") << QString::fromUtf16(u"\u0661.1.1.1") << false;
}

void TestAddressValidator::acceptsLiteralAddressesOnly()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(AddressValidator::isValid(text), valid);
}

QTEST_GUILESS_MAIN(TestAddressValidator)
#include "tst_AddressValidator.moc"
