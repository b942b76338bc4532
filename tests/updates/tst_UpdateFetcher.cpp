/*
 * Runs UpdateFetcher against a LoopbackHttpServer in the same process and thread. A row's routes
 * are filed with a fresh server, fetchOnce() starts the fetch and spins the event loop until the
 * callback delivers, and the outcome is compared with a body or an exact error text. The first
 * table covers sizes, packing, status codes and redirects, the timeout test covers a server that
 * stays silent, and the last table counts requests to show which addresses are asked at all. That
 * count works because the test server also acts as the application's proxy, a global setting that
 * cleanup() resets.
 */
#include "LoopbackHttpServer.h"
#include "application/updates/UpdateFetcher.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

using namespace nimbrel;
using namespace std::chrono_literals;

using Routes = QList<std::pair<QString, LoopbackHttpServer::Response>>;
// The alias is needed here: the comma inside the pair type would split the macro's argument in
// two.
Q_DECLARE_METATYPE(Routes)

namespace {

// These texts are shared by several rows and compared in full with what the fetcher reports.
const QString tooLarge = "The update feed is too large to be genuine.";
const QString insecure = "The update server sent Nimbrel on to an address that is not secure.";
const QString refused = "The update feed address must start with https:// so that its answer cannot be forged.";

// Runs one fetch to its end.
UpdateFetcher::Result fetchOnce(UpdateFetcher &fetcher, const QUrl &url)
{
    // The callback writes into this local variable, which stays empty until the fetch has ended.
    // That is how the wait below can tell a failed fetch from one still running.
    std::optional<UpdateFetcher::Result> result;
    if (!fetcher.fetch(url, [&result](const UpdateFetcher::Result &r) { result = r; }))
        return std::unexpected(QStringLiteral("busy"));
    // Waiting here also runs the server, which has no thread of its own; a blocking wait would
    // stall both sides.
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 20'000))
        return std::unexpected(QStringLiteral("no result"));
    return *result;
}

// What a failed check should print: the error, or the size of the body that came.
QByteArray describe(const UpdateFetcher::Result &result)
{
    return (result ? QString("%1 bytes").arg(result->size()) : result.error()).toUtf8();
}

// With announced false the client learns the size only by counting what arrives until the
// connection closes.
LoopbackHttpServer::Response filler(qint64 size, bool announced)
{
    LoopbackHttpServer::Response response = LoopbackHttpServer::document(QByteArray(size, 'x'));
    response.contentLength = announced;
    return response;
}

// A body sent gzip-compressed; a few bytes on the wire can stand for many megabytes, as in a decompression
// bomb. qCompress gives a zlib stream behind a 4-byte length: its deflate data is wrapped in a gzip header and
// trailer here.
LoopbackHttpServer::Response gzipped(const QByteArray &unpacked, bool announced, const QByteArray &encoding = "gzip")
{
    const QByteArray zlib = qCompress(unpacked, 9).mid(4);
    // A zlib stream has 2 bytes in front of the deflate data and a 4-byte checksum behind it, so 6
    // bytes go in all.
    const QByteArray deflate = zlib.mid(2, zlib.size() - 6);
    QByteArray trailer(8, 0);
    // The gzip trailer is the CRC-32 of the unpacked data followed by its size, both
    // little-endian, 4 bytes each.
    qToLittleEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef *>(unpacked.constData()),
                                                        static_cast<uInt>(unpacked.size()))),
                             trailer.data());
    qToLittleEndian<quint32>(static_cast<quint32>(unpacked.size()), trailer.data() + 4);
    // The length 10 is given because the header contains zero bytes, at which a plain C string
    // would end.
    LoopbackHttpServer::Response response =
        LoopbackHttpServer::document(QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10) + deflate + trailer);
    // The name is only a label: the data is gzip whatever is passed, which lets a row announce a
    // form that does not match.
    response.headers.emplaceBack("Content-Encoding", encoding);
    response.contentLength = announced;
    return response;
}

} // namespace

class TestUpdateFetcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void aDocumentIsFetchedUpToTheSizeLimit_data();
    void aDocumentIsFetchedUpToTheSizeLimit();
    void givesUpWhenTheServerNeverAnswers();
    void refusesWithoutARequest_data();
    void refusesWithoutARequest();
};

// Qt Test runs this after each data row, also after a failed one, so a proxy set by one row cannot
// reach the next.
void TestUpdateFetcher::cleanup()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestUpdateFetcher::aDocumentIsFetchedUpToTheSizeLimit_data()
{
    QTest::addColumn<Routes>("routes");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    const QByteArray feed = "<component><id>org.nimbrel.Nimbrel</id></component>";
    const auto document = LoopbackHttpServer::document(feed);
    constexpr qint64 limit = UpdateFetcher::maximumSize;
    QTest::newRow("a document") << Routes{{"/feed", document}} << feed << QString();
    QTest::newRow("an empty document") << Routes{{"/feed", LoopbackHttpServer::document({})}} << QByteArray()
                                       << QString();
    QTest::newRow("exactly the size limit")
        << Routes{{"/feed", filler(limit, true)}} << QByteArray(limit, 'x') << QString();
    // Nothing announces the size here, so the limit must still admit its last byte when it is
    // counted during the transfer.
    QTest::newRow("exactly the size limit, length unannounced")
        << Routes{{"/feed", filler(limit, false)}} << QByteArray(limit, 'x') << QString();
    QTest::newRow("one byte over, announced") << Routes{{"/feed", filler(limit + 1, true)}} << QByteArray() << tooLarge;
    QTest::newRow("one byte over, unannounced")
        << Routes{{"/feed", filler(limit + 1, false)}} << QByteArray() << tooLarge;
    QTest::newRow("far over, unannounced") << Routes{{"/feed", filler(16 * limit, false)}} << QByteArray() << tooLarge;
    // Equal bytes pack extremely well, so the announced length of this body is far below the
    // limit. Only counting the unpacked bytes can catch it.
    const QByteArray bomb(64 * limit, 'x');
    QTest::newRow("compressed") << Routes{{"/feed", gzipped(feed, true)}} << feed << QString();
    QTest::newRow("compressed, exactly the size limit once unpacked")
        << Routes{{"/feed", gzipped(QByteArray(limit, 'x'), false)}} << QByteArray(limit, 'x') << QString();
    QTest::newRow("compressed, one byte over once unpacked")
        << Routes{{"/feed", gzipped(QByteArray(limit + 1, 'x'), true)}} << QByteArray() << tooLarge;
    QTest::newRow("a decompression bomb") << Routes{{"/feed", gzipped(bomb, true)}} << QByteArray() << tooLarge;
    QTest::newRow("a decompression bomb, length unannounced")
        << Routes{{"/feed", gzipped(bomb, false)}} << QByteArray() << tooLarge;
    LoopbackHttpServer::Response cutOff = gzipped(feed, true);
    // The trailer has 8 bytes, so dropping 9 also takes the last byte of the deflate data.
    // Content-Length is worked out from the shortened body, so the transfer itself looks complete
    // and only unpacking can notice.
    cutOff.body.chop(9);
    QTest::newRow("compressed, cut off") << Routes{{"/feed", cutOff}} << QByteArray()
                                         << "The update feed arrived damaged and could not be unpacked.";
    QTest::newRow("packed in a form never asked for")
        << Routes{{"/feed", gzipped(feed, true, "br")}} << QByteArray()
        << "The update server sent the feed packed in a form Nimbrel cannot read.";
    // With no route filed the server's own 404 answers.
    QTest::newRow("not found") << Routes{} << QByteArray()
                               << "The update server has no update feed at this address (error 404).";
    QTest::newRow("server error") << Routes{{"/feed", LoopbackHttpServer::status(503)}} << QByteArray()
                                  << "The update server reported a problem (error 503).";
    // The target is relative, so it has to be resolved against the address of the feed.
    QTest::newRow("a redirect on loopback is followed")
        << Routes{{"/feed", LoopbackHttpServer::redirect(QUrl("/moved"), 307)}, {"/moved", document}} << feed
        << QString();
    QTest::newRow("a redirect to plain http outside is refused")
        << Routes{{"/feed", LoopbackHttpServer::redirect(QUrl("http://updates.example.com/feed"))}} << QByteArray()
        << insecure;
    QTest::newRow("a redirect to a local file is refused")
        << Routes{{"/feed", LoopbackHttpServer::redirect(QUrl("file:///etc/passwd"))}} << QByteArray() << insecure;
    Routes chain{{"/r5", document}};
    // Gives /feed to /r1, /r1 to /r2 and so on up to /r4 to /r5, where the document is. The status
    // alternates: 301, 302, 301, 302, 301.
    for (int hop = 0; hop < 5; ++hop)
        chain.append({hop == 0 ? QString("/feed") : QString("/r%1").arg(hop),
                      LoopbackHttpServer::redirect(QUrl(QString("/r%1").arg(hop + 1)), 301 + hop % 2)});
    QTest::newRow("five redirects in a row are followed") << chain << feed << QString();
    QTest::newRow("a redirect loop ends") << Routes{{"/feed", LoopbackHttpServer::redirect(QUrl("/feed"))}}
                                          << QByteArray() << "The update server sent Nimbrel on too many times.";
}

void TestUpdateFetcher::aDocumentIsFetchedUpToTheSizeLimit()
{
    QFETCH(Routes, routes);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);

    LoopbackHttpServer server;
    for (const auto &[path, response] : routes)
        server.answer(path, response);
    UpdateFetcher fetcher;
    const UpdateFetcher::Result result = fetchOnce(fetcher, server.url("/feed"));
    if (error.isEmpty()) {
        QVERIFY2(result.has_value(), describe(result).constData());
        // A plain comparison could fill the log with megabytes of body; describe() prints just the
        // size.
        QVERIFY2(*result == body, describe(result).constData());
    } else {
        QVERIFY2(!result.has_value(), describe(result).constData());
        QCOMPARE(result.error(), error);
    }
    QVERIFY(!fetcher.isBusy());
}

void TestUpdateFetcher::givesUpWhenTheServerNeverAnswers()
{
    LoopbackHttpServer server;
    server.answer("/feed", LoopbackHttpServer::silence());
    server.answer("/next", LoopbackHttpServer::document("<component/>"));
    // The short limit keeps the test quick.
    UpdateFetcher fetcher(300ms);

    QElapsedTimer elapsed;
    elapsed.start();
    std::optional<UpdateFetcher::Result> result;
    QVERIFY(fetcher.fetch(server.url("/feed"), [&result](const UpdateFetcher::Result &r) { result = r; }));
    QVERIFY(fetcher.isBusy());
    // While one fetch runs, another is turned down by the return value, and its callback must not
    // run.
    QVERIFY(!fetcher.fetch(server.url("/next"), [](const UpdateFetcher::Result &) { QFAIL("second fetch ran"); }));
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10'000);
    QVERIFY(!result->has_value());
    QCOMPARE(result->error(), "The update server did not answer in time.");
    // Leaves a slow machine plenty of room over 300 ms, yet fails if the limit passed in is not
    // the one used.
    QCOMPARE_LT(elapsed.elapsed(), 5'000);

    // The fetcher is free again for the next one.
    QCOMPARE(fetchOnce(fetcher, server.url("/next")).value_or("failed"), "<component/>");
    // One request for /feed and one for the later /next; the fetch turned down in between must not
    // have reached the server.
    QCOMPARE(server.requests().size(), 2);
}

void TestUpdateFetcher::refusesWithoutARequest_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<Routes>("routes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("requests");

    QTest::newRow("plain http to the internet") << "http://updates.example.com/feed" << Routes{} << refused << 0;
    QTest::newRow("ftp") << "ftp://updates.example.com/feed" << Routes{} << refused << 0;
    QTest::newRow("a local file") << "file:///etc/passwd" << Routes{}
                                  << "The update feed address is not a valid web address." << 0;
    // The one request is the first, to loopback. Had the redirect been followed, the request would
    // have come to the same server as the proxy and made it two.
    QTest::newRow("a redirect from loopback to plain http outside")
        << "/feed" << Routes{{"/feed", LoopbackHttpServer::redirect(QUrl("http://updates.example.com/feed"))}}
        << insecure << 1;
    // The control: a request that is allowed does reach the proxy, so a count of 0 above means something.
    QTest::newRow("control: https to the internet is asked for")
        << "https://updates.example.com/feed" << Routes{} << QString() << 1;
}

// Every request, also one to the internet, goes to the test server as the HTTP proxy, which records it.
void TestUpdateFetcher::refusesWithoutARequest()
{
    QFETCH(QString, url);
    QFETCH(Routes, routes);
    QFETCH(QString, error);
    QFETCH(int, requests);

    LoopbackHttpServer server;
    for (const auto &[path, response] : routes)
        server.answer(path, response);
    // The proxy needs the port of a server that is already listening, and has to be set before the
    // fetch starts.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.url("/").port()));
    UpdateFetcher fetcher;
    const UpdateFetcher::Result result = fetchOnce(fetcher, url.startsWith('/') ? server.url(url) : QUrl(url));
    QVERIFY(!result.has_value());
    // The control row fails as well, because the server answers its CONNECT with 404. It gives no
    // error text, as only the request count matters there.
    if (!error.isEmpty())
        QCOMPARE(result.error(), error);
    QCOMPARE(server.requests().size(), requests);
}

QTEST_GUILESS_MAIN(TestUpdateFetcher)
#include "tst_UpdateFetcher.moc"
