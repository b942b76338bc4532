/*
 * Checks how UpdateFeed::newestRelease() turns the bytes of a metainfo document into one release
 * or an error text. The documents are assembled in memory by component() and releases(), so a row
 * spells out just the part it is about, and both table tests feed them through the same call. Rows
 * of the first table expect a version, link and date, rows of the second the exact error text. The
 * last test reads the installed metainfo file instead and ties it to the version being built.
 */
#include "application/updates/UpdateFeed.h"

#include <QFile>
#include <QTest>

using namespace nimbrel;

namespace {

// A metainfo document for Nimbrel whose homepage is https://nimbrel.org/, with `inside` after the homepage.
QByteArray component(const QByteArray &inside, const QByteArray &head = "<id>org.nimbrel.Nimbrel</id>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<component type=\"desktop-application\">\n  " +
           head + "\n  <url type=\"homepage\">https://nimbrel.org/</url>\n  " + inside + "\n</component>\n";
}

QByteArray releases(const QByteArray &inside)
{
    return component("<releases>\n" + inside + "\n</releases>");
}

// What a failed check should print: the error, or the version found where none was expected.
QByteArray describe(const std::expected<UpdateRelease, QString> &result)
{
    // error() may only be read when there is no value, hence the test before either side is used.
    return (result ? "found version " + result->versionText : result.error()).toUtf8();
}

} // namespace

class TestUpdateFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTheNewestRelease_data();
    void findsTheNewestRelease();
    void refusesDocumentsItCannotUse_data();
    void refusesDocumentsItCannotUse();
    void readsTheProjectsOwnMetainfo();
};

// An empty QDate() in the last column stands for "no date expected".
void TestUpdateFeed::findsTheNewestRelease_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QDate>("date");

    const QString page = "https://nimbrel.org/releases/0.3.0";
    QTest::newRow("newest first, as AppStream lists them")
        << releases("<release version=\"0.3.0\" date=\"2027-03-01\"><url>" + page.toUtf8() +
                    "</url></release><release version=\"0.2.0\" date=\"2027-02-01\"/>")
        << "0.3.0" << page << QDate(2027, 3, 1);
    QTest::newRow("oldest first: the highest version wins, not the first")
        << releases("<release version=\"0.2.0\"/><release version=\"0.3.0\" date=\"2027-03-01\"><url>" + page.toUtf8() +
                    "</url></release><release version=\"0.1.0\"/>")
        << "0.3.0" << page << QDate(2027, 3, 1);
    // As text "0.10" would sort below "0.9"; by segments 10 is above 9. The expected text also
    // keeps its zero, so the version is reported as it was written.
    QTest::newRow("versions compare as numbers: 0.10 is above 0.9")
        << releases("<release version=\"0.9\"/><release version=\"0.10\"/>") << "0.10"
        << "https://nimbrel.org/" << QDate();
    QTest::newRow("development and snapshot releases are passed over")
        << releases("<release version=\"0.5.0\" type=\"development\"/><release version=\"0.4.0\" type=\"snapshot\"/>"
                    "<release version=\"0.3.0\" type=\"stable\"/>")
        << "0.3.0"
        << "https://nimbrel.org/" << QDate();
    // Both 0.4.0 entries have to drop out: one has text after the number, the other a letter
    // before it. If either were read as plain 0.4.0 it would beat 0.3.0.
    QTest::newRow("a version with a suffix is a pre-release and passed over")
        << releases("<release version=\"0.4.0-rc1\"/><release version=\"v0.4.0\"/><release version=\"0.3.0\"/>")
        << "0.3.0"
        << "https://nimbrel.org/" << QDate();
    // The download link stands between two details links, so neither "first link wins" nor "last
    // link wins" would pass.
    QTest::newRow("a download link wins over a details link, in either order")
        << releases("<release version=\"1.0\"><url type=\"details\">https://nimbrel.org/1.0</url>"
                    "<url type=\"download\">https://nimbrel.org/get/1.0</url>"
                    "<url type=\"details\">https://nimbrel.org/other</url></release>")
        << "1.0"
        << "https://nimbrel.org/get/1.0" << QDate();
    QTest::newRow("a release without a link points to the homepage")
        << releases("<release version=\"1.0\"><description><p>Fixes.</p></description></release>") << "1.0"
        << "https://nimbrel.org/" << QDate();
    // The third link has the preferred type but an unusable scheme, so the scheme has to be
    // checked for download links as well before the homepage is taken.
    QTest::newRow("links that are not web pages are ignored")
        << releases("<release version=\"1.0\"><url>file:///usr/bin/xterm</url><url>javascript:alert(1)</url>"
                    "<url type=\"download\">nimbrel-helper://run</url></release>")
        << "1.0"
        << "https://nimbrel.org/" << QDate();
    QTest::newRow("a link of another type is ignored")
        << releases("<release version=\"1.0\"><url type=\"bugtracker\">https://nimbrel.org/bugs</url></release>")
        << "1.0"
        << "https://nimbrel.org/" << QDate();
    QTest::newRow("a plain http link is a web page too")
        << releases("<release version=\"1.0\"><url>http://mirror.example.org/nimbrel</url></release>") << "1.0"
        << "http://mirror.example.org/nimbrel" << QDate();
    // In UTC this moment is already 01:30 on 5 May. The row expects 4 May, the day as written in
    // the feed, with no conversion.
    QTest::newRow("a date with a time") << releases("<release version=\"1.0\" date=\"2027-05-04T23:30:00-02:00\"/>")
                                        << "1.0"
                                        << "https://nimbrel.org/" << QDate(2027, 5, 4);
    // 1800000000 seconds after the epoch is 08:00 UTC on 15 January 2027.
    QTest::newRow("a timestamp") << releases("<release version=\"1.0\" timestamp=\"1800000000\"/>") << "1.0"
                                 << "https://nimbrel.org/" << QDate(2027, 1, 15);
    // A bad date costs only the date; the release itself still counts.
    QTest::newRow("an unreadable date is left out") << releases("<release version=\"1.0\" date=\"soon\"/>") << "1.0"
                                                    << "https://nimbrel.org/" << QDate();
    // The empty second argument leaves out the id. A wrong id is refused in the other table, a
    // missing one is not.
    QTest::newRow("no <id> is accepted") << component("<releases><release version=\"1.0\"/></releases>", "") << "1.0"
                                         << "https://nimbrel.org/" << QDate();
    // The 9.0 release sits inside an unknown element. It must not count, so a search for release
    // elements at any depth would fail here.
    QTest::newRow("unknown elements are skipped")
        << releases("<release version=\"1.0\"><artifacts><artifact type=\"source\"><location>https://x.org/a"
                    "</location></artifact></artifacts></release><custom><release version=\"9.0\"/></custom>")
        << "1.0"
        << "https://nimbrel.org/" << QDate();
}

void TestUpdateFeed::findsTheNewestRelease()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, version);
    QFETCH(QString, url);
    QFETCH(QDate, date);

    // The parser gets bytes only, so these rows need neither a server nor an event loop.
    const std::expected<UpdateRelease, QString> newest = UpdateFeed::newestRelease(document);
    QVERIFY2(newest.has_value(), describe(newest).constData());
    QCOMPARE(newest->versionText, version);
    QCOMPARE(newest->version, QVersionNumber::fromString(version));
    QCOMPARE(newest->url, QUrl(url));
    // A missing date and an invalid one look the same after value_or(), so rows with QDate()
    // accept both.
    QCOMPARE(newest->date.value_or(QDate()), date);
}

// The texts are compared in full, so rewording a message in the parser means changing it here too.
void TestUpdateFeed::refusesDocumentsItCannotUse_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("error");

    const QString damaged = "The update feed is damaged and could not be read.";
    QTest::newRow("empty") << QByteArray() << "The update feed is empty or damaged.";
    QTest::newRow("an HTML page") << QByteArray("<!DOCTYPE html><html><body>Moved</body></html>")
                                  << "The update feed is not a list of Nimbrel releases.";
    QTest::newRow("an RSS feed") << QByteArray("<rss version=\"2.0\"><channel/></rss>")
                                 << "The update feed is not a list of Nimbrel releases.";
    QTest::newRow("plain text") << QByteArray("version=1.0") << "The update feed is empty or damaged.";
    // The first 150 bytes end inside the homepage address, before any release. The expected text
    // is the one for damage, not the one for an empty list.
    QTest::newRow("cut off in the middle") << releases("<release version=\"1.0\"/>").left(150) << damaged;
    QTest::newRow("an unclosed release") << releases("<release version=\"1.0\">") << damaged;
    // The release has been read completely by the time the second root element turns up, so the
    // parser has to go on to the end of the document before it reports success.
    QTest::newRow("junk after the document") << releases("<release version=\"1.0\"/>") + "<component/>" << damaged;
    // The release is well formed and newer than any other here; the id alone has to stop it.
    QTest::newRow("another application") << component("<releases><release version=\"9.0\"/></releases>",
                                                      "<id>org.example.Other</id>")
                                         << "The update feed is for another application (org.example.Other).";
    QTest::newRow("no releases") << component("") << "The update feed lists no releases.";
    // The list is only referred to by address. The row expects that to count as no releases.
    QTest::newRow("releases kept in another file")
        << component("<releases type=\"external\" url=\"https://nimbrel.org/releases.xml\"/>")
        << "The update feed lists no releases.";
    QTest::newRow("only pre-releases") << releases("<release version=\"2.0\" type=\"development\"/>")
                                       << "The update feed lists no releases.";
    // Written out by hand because component() would add a homepage to fall back on. The release is
    // found, as the version in the message shows, but ftp is no web address.
    QTest::newRow("no link at all")
        << QByteArray("<component><releases><release version=\"2.0\"><url>ftp://x.org/</url></release>"
                      "</releases></component>")
        << "The update feed gives no web address for version 2.0.";
}

void TestUpdateFeed::refusesDocumentsItCannotUse()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, error);

    const std::expected<UpdateRelease, QString> newest = UpdateFeed::newestRelease(document);
    QVERIFY2(!newest.has_value(), describe(newest).constData());
    QCOMPARE(newest.error(), error);
}

// The feed has the form of the metainfo file the project installs, whose newest release is the version it builds.
void TestUpdateFeed::readsTheProjectsOwnMetainfo()
{
    // The path is fixed when the test is built, so it does not depend on the directory the test is
    // started from.
    QFile file(QStringLiteral(NIMBREL_SOURCE_DIR "/packaging/org.nimbrel.Nimbrel.metainfo.xml"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const std::expected<UpdateRelease, QString> newest = UpdateFeed::newestRelease(file.readAll());
    QVERIFY2(newest.has_value(), describe(newest).constData());
    // Raising the version of the build without adding a matching release to the metainfo file
    // makes this fail.
    QCOMPARE(newest->versionText, QStringLiteral(NIMBREL_VERSION));
}

QTEST_GUILESS_MAIN(TestUpdateFeed)
#include "tst_UpdateFeed.moc"
