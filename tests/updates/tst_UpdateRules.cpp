/*
 * Checks the update rules that need no network: which addresses a feed may have, where a redirect
 * may lead, which links may be opened in the browser, and how long to wait before the next
 * automatic check. Each test is a table whose rows go through one call and are compared with one
 * expected value. The time is passed in like any other argument, so the schedule rows do not
 * depend on the clock.
 */
#include "application/updates/UpdateSchedule.h"
#include "application/updates/UpdateUrlPolicy.h"

#include <QTest>

using namespace nimbrel;
using namespace std::chrono_literals;

// Lets the test tables hold these types as columns; QFETCH() takes them out again under the same
// type.
Q_DECLARE_METATYPE(std::optional<QDateTime>)
Q_DECLARE_METATYPE(std::chrono::milliseconds)

class TestUpdateRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void feedsUseHttpsOutsideLoopback_data();
    void feedsUseHttpsOutsideLoopback();
    void redirectsNeverLeaveHttps_data();
    void redirectsNeverLeaveHttps();
    void onlyWebLinksOpenInTheBrowser_data();
    void onlyWebLinksOpenInTheBrowser();
    void automaticChecksAreADayApart_data();
    void automaticChecksAreADayApart();
};

void TestUpdateRules::feedsUseHttpsOutsideLoopback_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("https") << "https://nimbrel.org/releases.xml" << true;
    QTest::newRow("https with a port") << "https://nimbrel.org:8443/releases.xml" << true;
    // Scheme and host are case-insensitive in a web address, so capitals must not lead to a
    // refusal.
    QTest::newRow("https in capitals") << "HTTPS://NIMBREL.ORG/releases.xml" << true;
    QTest::newRow("http to the internet") << "http://nimbrel.org/releases.xml" << false;
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/feed" << true;
    QTest::newRow("http to another loopback address") << "http://127.45.0.9/feed" << true;
    QTest::newRow("http to ::1") << "http://[::1]:8080/feed" << true;
    QTest::newRow("http to IPv4-mapped loopback") << "http://[::ffff:127.0.0.1]/feed" << true;
    QTest::newRow("http to localhost") << "http://localhost:8080/feed" << true;
    // This name and the one in the next row can belong to a host anywhere. Comparing only the
    // start of the host would let both through.
    QTest::newRow("http to a name that starts like localhost") << "http://localhost.example.com/feed" << false;
    QTest::newRow("http to a name that starts like 127") << "http://127.0.0.1.example.com/feed" << false;
    QTest::newRow("http to the local network") << "http://192.168.1.10/feed" << false;
    QTest::newRow("http to any address") << "http://0.0.0.0/feed" << false;
    QTest::newRow("a local file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://nimbrel.org/releases.xml" << false;
    QTest::newRow("no scheme") << "nimbrel.org/releases.xml" << false;
    // The right scheme is not enough: with three slashes the host is empty.
    QTest::newRow("https without a host") << "https:///releases.xml" << false;
}

void TestUpdateRules::feedsUseHttpsOutsideLoopback()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    // feedRefusal() returns a reason or nothing. Nothing means allowed, hence the negation.
    QCOMPARE(!UpdateUrlPolicy::feedRefusal(QUrl(url)).has_value(), allowed);
}

void TestUpdateRules::redirectsNeverLeaveHttps_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("https to https") << "https://nimbrel.org/feed"
                                    << "https://cdn.nimbrel.org/feed" << true;
    QTest::newRow("https to plain http") << "https://nimbrel.org/feed"
                                         << "http://nimbrel.org/feed" << false;
    // Loopback is no excuse here: after https even a local http target is refused. The same target
    // is fine when the redirect starts from loopback http, as a later row shows.
    QTest::newRow("https to plain http on loopback") << "https://127.0.0.1/feed"
                                                     << "http://127.0.0.1/feed" << false;
    QTest::newRow("loopback http to https") << "http://127.0.0.1/feed"
                                            << "https://nimbrel.org/feed" << true;
    QTest::newRow("loopback http to loopback http") << "http://127.0.0.1:1/a"
                                                    << "http://localhost:2/b" << true;
    QTest::newRow("loopback http to plain http outside") << "http://127.0.0.1/feed"
                                                         << "http://nimbrel.org/feed" << false;
    QTest::newRow("https to a local file") << "https://nimbrel.org/feed"
                                           << "file:///etc/passwd" << false;
}

void TestUpdateRules::redirectsNeverLeaveHttps()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, allowed);
    // Both addresses are passed because the answer depends on the pair, not on the target alone.
    QCOMPARE(!UpdateUrlPolicy::redirectRefusal(QUrl(from), QUrl(to)).has_value(), allowed);
}

// Looser than the rule for feeds: plain http to any host is fine for a page the user opens, while
// other schemes and relative addresses are not.
void TestUpdateRules::onlyWebLinksOpenInTheBrowser_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("https") << "https://nimbrel.org/download" << true;
    QTest::newRow("http") << "http://mirror.example.org/nimbrel" << true;
    QTest::newRow("a local file") << "file:///usr/bin/xterm" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("a custom scheme") << "steam://run/1" << false;
    QTest::newRow("mail") << "mailto:someone@nimbrel.org" << false;
    QTest::newRow("relative") << "/download" << false;
}

void TestUpdateRules::onlyWebLinksOpenInTheBrowser()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(UpdateUrlPolicy::mayOpenInBrowser(QUrl(url)), allowed);
}

void TestUpdateRules::automaticChecksAreADayApart_data()
{
    QTest::addColumn<std::optional<QDateTime>>("lastCheck");
    QTest::addColumn<std::optional<QDateTime>>("lastAttempt");
    QTest::addColumn<std::chrono::milliseconds>("delay");

    // The expected delay is 24 hours less the age of the later of the two times, and zero once
    // that is a day or more. The test function builds the same moment again, so both have to be
    // changed together.
    const QDateTime now(QDate(2027, 3, 1), QTime(12, 0), Qt::UTC);
    const std::optional<QDateTime> never;
    QTest::newRow("never checked: due now") << never << never << 0ms;
    QTest::newRow("checked 25 hours ago: due now") << std::optional(now.addSecs(-25 * 3600)) << never << 0ms;
    // The boundary belongs to "due": exactly 24 hours leaves a delay of zero.
    QTest::newRow("checked exactly a day ago: due now") << std::optional(now.addDays(-1)) << never << 0ms;
    QTest::newRow("checked 23 hours ago: due in an hour")
        << std::optional(now.addSecs(-23 * 3600)) << never << std::chrono::milliseconds(1h);
    QTest::newRow("checked a second ago: due in a day")
        << std::optional(now.addSecs(-1)) << never << std::chrono::milliseconds(24h - 1s);
    // The check alone, three days old, would be due. The attempt is the later time, and 24 h less
    // 2 h leaves 22 h.
    QTest::newRow("failed attempt 2 hours ago holds off a due check")
        << std::optional(now.addDays(-3)) << std::optional(now.addSecs(-2 * 3600)) << std::chrono::milliseconds(22h);
    // Here the check is the later time: 24 h less 1 h is 23 h, where the attempt would have given
    // 19 h.
    QTest::newRow("a later completed check counts over an older attempt")
        << std::optional(now.addSecs(-3600)) << std::optional(now.addSecs(-5 * 3600)) << std::chrono::milliseconds(23h);
    // Taken at face value, a time 30 days ahead would hold off checks for about a month.
    QTest::newRow("a check dated in the future (clock set back) does not hold off")
        << std::optional(now.addDays(30)) << never << 0ms;
    // 13:00 at two hours ahead of UTC is 11:00 UTC, one hour before now. Comparing the clock times
    // alone would put it in the future and give 0.
    QTest::newRow("last check in another time zone")
        << std::optional(QDateTime(QDate(2027, 3, 1), QTime(13, 0), Qt::OffsetFromUTC, 2 * 3600)) << never
        << std::chrono::milliseconds(23h);
}

void TestUpdateRules::automaticChecksAreADayApart()
{
    QFETCH(std::optional<QDateTime>, lastCheck);
    QFETCH(std::optional<QDateTime>, lastAttempt);
    QFETCH(std::chrono::milliseconds, delay);

    const QDateTime now(QDate(2027, 3, 1), QTime(12, 0), Qt::UTC);
    // Counts are compared, so both sides have to be in milliseconds; 22 hours is 79,200,000.
    QCOMPARE(UpdateSchedule::delayUntilNextCheck(lastCheck, lastAttempt, now).count(), delay.count());
}

QTEST_GUILESS_MAIN(TestUpdateRules)
#include "tst_UpdateRules.moc"
