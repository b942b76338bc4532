#include "core/SettingsStore.h"
#include "core/SpeedTest.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/SslDNSOverTLSClient.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/DotServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <thread>

using namespace nimbrel;
using namespace std::chrono_literals;
using test::DotServer;

namespace {

// A sandbox address (scripts/nm-sandbox) where the test's unbound speaks DNS over TLS only, and one where no one
// takes connections on port 853.
const QString dotAddress = QStringLiteral("10.87.1.10");
const QString dotName = QStringLiteral("dot.nimbrel.test");
const QString nobody = QStringLiteral("10.87.2.10");

double milliseconds(std::chrono::microseconds time)
{
    return double(time.count()) / 1000.0;
}

// What one exchange reported, once it has ended.
struct Reports
{
    std::optional<std::expected<std::chrono::microseconds, QString>> setUp;
    QList<std::pair<qsizetype, DNSQueryResult>> queries;
};

} // namespace

// DNS over TLS against a real server in the sandbox's network namespace: Debian's unbound with a certificate of a
// test authority, trusted by the client only through the configuration the test hands it. The certificate check,
// the set-up apart from the queries, the speed test over it, and `nimbrel test --json` of the built binary.
class TestDnsOverTlsOverSandbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void theCertificateIsAlwaysChecked_data();
    void theCertificateIsAlwaysChecked();
    void speedTestMeasuresTheTlsSetUp();
    void busyThreadAddsNothingToTheFigures();
    void endsWithConnectionsOpen();
    void commandLineSaysWhyTheCertificateFailed();

private:
    Reports exchange(SslDNSOverTLSClient &client, const DNSOverTLSExchange &exchange);
    QSslConfiguration trustingTestAuthority() const;

    std::unique_ptr<DotServer> m_server;
};

void TestDnsOverTlsOverSandbox::initTestCase()
{
    const auto inside = test::insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    auto server = DotServer::start(dotAddress, dotName);
    QVERIFY2(server, server ? "" : qPrintable(server.error()));
    m_server = std::move(*server);
}

void TestDnsOverTlsOverSandbox::cleanupTestCase()
{
    m_server.reset();
}

QSslConfiguration TestDnsOverTlsOverSandbox::trustingTestAuthority() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(m_server->caFile());
    configuration.addCaCertificates(authority);
    return configuration;
}

Reports TestDnsOverTlsOverSandbox::exchange(SslDNSOverTLSClient &client, const DNSOverTLSExchange &exchange)
{
    // An event loop of its own, so that each report is taken the moment it comes and the times are the client's.
    Reports reports;
    QEventLoop loop;
    QTimer::singleShot(15s, &loop, [&loop] {
        qWarning("The exchange did not end.");
        loop.quit();
    });
    client.start(
        exchange,
        [&](const std::expected<std::chrono::microseconds, QString> &setUp) {
            reports.setUp = setUp;
            if (!setUp || exchange.names.isEmpty())
                loop.quit();
        },
        [&](qsizetype index, const DNSQueryResult &result) {
            reports.queries.append({index, result});
            if (reports.queries.size() == exchange.names.size())
                loop.quit();
        });
    loop.exec();
    return reports;
}

void TestDnsOverTlsOverSandbox::theCertificateIsAlwaysChecked_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("tlsName");
    QTest::addColumn<QString>("trust"); // "test authority", "system", "system, check turned off"
    QTest::addColumn<QString>("failure");

    QTest::newRow("the right name") << dotAddress << dotName << "test authority" << QString();
    QTest::newRow("no name: the certificate is checked against the address")
        << dotAddress << QString() << "test authority" << QString();
    QTest::newRow("the wrong name") << dotAddress << QStringLiteral("other.nimbrel.test") << "test authority"
                                    << "certificate did not pass the check";
    QTest::newRow("an authority no one trusts") << dotAddress << dotName << "system"
                                                << "certificate did not pass the check";
    QTest::newRow("a configuration that turns the check off is checked all the same")
        << dotAddress << dotName << "system, check turned off"
        << "certificate did not pass the check";
    QTest::newRow("no one on port 853") << nobody << dotName << "test authority"
                                        << "no connections on port 853";
}

void TestDnsOverTlsOverSandbox::theCertificateIsAlwaysChecked()
{
    QFETCH(QString, server);
    QFETCH(QString, tlsName);
    QFETCH(QString, trust);
    QFETCH(QString, failure);
    QSslConfiguration configuration =
        trust == "test authority" ? trustingTestAuthority() : QSslConfiguration::defaultConfiguration();
    if (trust == "system, check turned off")
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    SslDNSOverTLSClient client(configuration);
    const qsizetype askedBefore = m_server->askedNames().size();
    const QStringList names{QString::fromLatin1(DotServer::answeredName), QStringLiteral("fresh1.nimbrel.test"),
                            QStringLiteral("fresh2.nimbrel.test")};

    const Reports reports = exchange(client, {server, tlsName, names, 3s, 2s});
    QVERIFY(reports.setUp);
    QCOMPARE(client.pending(), 0);
    if (!failure.isEmpty()) {
        QVERIFY2(!*reports.setUp, "the set-up succeeded");
        QVERIFY2(reports.setUp->error().contains(failure), qPrintable(reports.setUp->error()));
        QVERIFY(reports.queries.isEmpty());
        QCOMPARE(m_server->askedNames().size(), askedBefore);
        return;
    }
    QVERIFY2(*reports.setUp, qPrintable(reports.setUp->error()));
    QCOMPARE(reports.queries.size(), 3);
    QStringList times;
    for (qsizetype i = 0; i < reports.queries.size(); ++i) {
        const auto &[index, result] = reports.queries.at(i);
        QCOMPARE(index, i);
        QVERIFY2(result.answered, qPrintable(result.error));
        times.append(QString::number(milliseconds(result.elapsed), 'f', 2));
    }
    // The server only speaks TLS, so every name it logs came over it.
    QCOMPARE(m_server->askedNames().mid(askedBefore), names);
    qInfo("TLS set-up %.2f ms, queries %s ms", milliseconds(**reports.setUp), qPrintable(times.join(u' ')));
}

void TestDnsOverTlsOverSandbox::speedTestMeasuresTheTlsSetUp()
{
    AresDNSQueryClient plain;
    SslDNSOverTLSClient tls(trustingTestAuthority());
    SpeedTest test(plain, tls, {QStringLiteral("nimbrel.test"), 5, 2s, 16, 3s, 4});
    QSignalSpy finished(&test, &SpeedTest::finished);
    const DNSPreset preset{QUuid::createUuid(),
                           QStringLiteral("Over TLS"),
                           {dotAddress + QStringLiteral("#other.nimbrel.test"), dotAddress + u'#' + dotName},
                           DnsEncryption::required};
    const qsizetype askedBefore = m_server->askedNames().size();
    test.start({preset});
    QVERIFY(finished.wait(20000));
    QCOMPARE(tls.pending(), 0);
    QCOMPARE(plain.pending(), 0);

    const PresetSpeed &speed = test.last()->presets.at(0);
    QVERIFY(speed.encrypted);
    const ServerSpeed &wrong = speed.perServer.at(0);
    QCOMPARE(wrong.lost, 5);
    QCOMPARE(wrong.tlsSetup, std::nullopt);
    QVERIFY2(wrong.failure.contains("certificate did not pass the check"), qPrintable(wrong.failure));
    const ServerSpeed &right = speed.perServer.at(1);
    QCOMPARE(right.answered, 5);
    QVERIFY(right.tlsSetup && right.median);
    QVERIFY(right.failure.isEmpty());
    QCOMPARE(speed.best, 1);
    QCOMPARE(speed.tlsSetup(), right.tlsSetup);
    // Five fresh names, all of them over TLS to the server with the right name.
    const QStringList asked = m_server->askedNames().mid(askedBefore);
    QCOMPARE(asked.size(), 5);
    QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), 5);
    qInfo("speed test: TLS set-up %.2f ms, median query %.2f ms", milliseconds(*right.tlsSetup),
          milliseconds(*right.median));
}

// As in the settings window, where the thread that runs the test also draws each figure as it comes in: that thread
// is busy for a while right after the start, during the handshake, and again at each figure, while the next query
// is on its way. The set-up and the queries keep their own times.
void TestDnsOverTlsOverSandbox::busyThreadAddsNothingToTheFigures()
{
    constexpr auto busy = 1500ms;
    AresDNSQueryClient plain;
    SslDNSOverTLSClient tls(trustingTestAuthority());
    SpeedTest test(plain, tls, {QStringLiteral("nimbrel.test"), 3, 5s, 16, 5s, 4});
    QSignalSpy finished(&test, &SpeedTest::finished);
    connect(&test, &SpeedTest::progressed, this, [busy] { std::this_thread::sleep_for(busy); });
    test.start(
        {{QUuid::createUuid(), QStringLiteral("Over TLS"), {dotAddress + u'#' + dotName}, DnsEncryption::required}});
    std::this_thread::sleep_for(busy);
    QVERIFY(finished.wait(20000));

    // Far below the time the thread was busy, however loaded the machine.
    const ServerSpeed &server = test.last()->presets.at(0).perServer.at(0);
    QCOMPARE(server.answered, 3);
    QVERIFY(server.tlsSetup && server.median);
    QVERIFY2(*server.tlsSetup < busy / 2, qPrintable(QString::number(milliseconds(*server.tlsSetup))));
    QVERIFY2(*server.median < busy / 2, qPrintable(QString::number(milliseconds(*server.median))));
}

void TestDnsOverTlsOverSandbox::endsWithConnectionsOpen()
{
    bool called = false;
    const DNSOverTLSExchange exchange{dotAddress, dotName, {QString::fromLatin1(DotServer::answeredName)}, 3s, 2s};
    for (const auto open : {0ms, 30ms, 100ms}) {
        // Destroyed before its thread has taken up the exchange, during the handshake, or with the query on its
        // way: nothing is reported, nothing is left.
        SslDNSOverTLSClient client(trustingTestAuthority());
        client.start(
            exchange, [&called](const auto &) { called = true; },
            [&called](qsizetype, const DNSQueryResult &) { called = true; });
        std::this_thread::sleep_for(open);
    }
    SslDNSOverTLSClient client(trustingTestAuthority());
    const DNSOverTLSClient::Ticket ticket = client.start(
        exchange, [&called](const auto &) { called = true; },
        [&called](qsizetype, const DNSQueryResult &) { called = true; });
    std::this_thread::sleep_for(30ms);
    client.cancel(ticket);
    QCOMPARE(client.pending(), 0);
    QTest::qWait(500);
    QVERIFY(!called);
}

void TestDnsOverTlsOverSandbox::commandLineSaysWhyTheCertificateFailed()
{
    // The built binary trusts the system's authorities only, which never signed the test server's certificate.
    QTemporaryDir config;
    AppSettings settings;
    settings.presets = {{QUuid::createUuid(), "Over TLS", {dotAddress + u'#' + dotName}, DnsEncryption::required}};
    QVERIFY(SettingsStore(config.filePath("Nimbrel")).save(settings).has_value());
    QProcess nimbrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("HOME", config.path());
    nimbrel.setProcessEnvironment(environment);
    nimbrel.start(NIMBREL_BINARY, {"test", "--json"});
    QVERIFY(nimbrel.waitForFinished(30000));
    const QByteArray err = nimbrel.readAllStandardError();
    QCOMPARE(nimbrel.exitCode(), 1);
    QVERIFY2(err.contains("no server answered"), err.constData());

    const QJsonObject preset =
        QJsonDocument::fromJson(nimbrel.readAllStandardOutput()).object().value("presets").toArray().at(0).toObject();
    QCOMPARE(preset.value("encrypted").toBool(), true);
    QCOMPARE(preset.value("tlsSetupMs"), QJsonValue());
    const QJsonObject server = preset.value("perServer").toArray().at(0).toObject();
    QCOMPARE(server.value("lost").toInt(), 5);
    QCOMPARE(server.value("tlsSetupMs"), QJsonValue());
    QVERIFY2(server.value("tlsFailure").toString().contains("certificate did not pass the check"),
             qPrintable(server.value("tlsFailure").toString()));
}

QTEST_GUILESS_MAIN(TestDnsOverTlsOverSandbox)
#include "tst_DnsOverTlsOverSandbox.moc"
