#include "core/SettingsStore.h"
#include "core/SpeedTest.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "tests/support/DelayedDnsResponder.h"
#include "tests/support/DnsResponder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace nimbrel;
using namespace std::chrono_literals;
using test::DelayedDnsResponder;
using test::DnsResponder;

namespace {

// The sandbox's own addresses (scripts/nm-sandbox), each with a responder of its own.
const QString atOnce = QStringLiteral("10.87.1.10"); // dnsmasq
const QString late = QStringLiteral("10.87.2.10");   // every answer 120 ms late
const QString uneven = QStringLiteral("fd00:1::1");  // three answers 40 ms late, two 400 ms
const QString silent = QStringLiteral("10.87.1.99"); // on veth0's network, but no one has it
constexpr int lateBy = 120;
constexpr int unevenBy = 40;

const QList<DNSPreset> presets{
    {QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111")), "Late", {late}},
    {QUuid::fromString(QStringLiteral("22222222-2222-4222-8222-222222222222")), "Silent", {silent}},
    {QUuid::fromString(QStringLiteral("33333333-3333-4333-8333-333333333333")),
     "At once behind a silent one",
     {silent, atOnce}},
    {QUuid::fromString(QStringLiteral("44444444-4444-4444-8444-444444444444")), "Uneven", {uneven}},
};
constexpr qsizetype fastestIndex = 2;

SpeedTestOptions options()
{
    return {QStringLiteral("nimbrel.test"), 5, 2s, 16};
}

qint64 milliseconds(std::optional<std::chrono::microseconds> time)
{
    return time ? std::chrono::duration_cast<std::chrono::milliseconds>(*time).count() : -1;
}

} // namespace

// The speed test over c-ares inside the sandbox's network namespace, against responders that answer at once, late
// and not at all: the figures, their order, the fastest mark and Cancel, in process and from the built binary.
class TestSpeedTestOverSandbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void figuresComeOutInOrder();
    void cancelStopsEveryQuery();
    void busyThreadAddsNothingToTheFigures();
    void commandLineJsonParsesBack();

private:
    std::unique_ptr<DnsResponder> m_atOnce;
    std::unique_ptr<DelayedDnsResponder> m_late;
};

void TestSpeedTestOverSandbox::initTestCase()
{
    const auto inside = test::insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    auto responder = DnsResponder::start({atOnce});
    QVERIFY2(responder, responder ? "" : qPrintable(responder.error()));
    m_atOnce = std::move(*responder);
}

// A fresh late responder for each test: the uneven delays start over.
void TestSpeedTestOverSandbox::init()
{
    auto responder = DelayedDnsResponder::start(
        {{late, {lateBy}}, {uneven, {unevenBy, unevenBy, 10 * unevenBy, unevenBy, 10 * unevenBy}}});
    QVERIFY2(responder, responder ? "" : qPrintable(responder.error()));
    m_late = std::move(*responder);
}

void TestSpeedTestOverSandbox::cleanup()
{
    m_late.reset();
}

void TestSpeedTestOverSandbox::cleanupTestCase()
{
    m_atOnce.reset();
}

void TestSpeedTestOverSandbox::figuresComeOutInOrder()
{
    AresDNSQueryClient client;
    SpeedTest test(client, options());
    QSignalSpy finished(&test, &SpeedTest::finished);
    qsizetype mostInFlight = 0;
    connect(&test, &SpeedTest::progressed, this, [&] { mostInFlight = std::max(mostInFlight, client.pending()); });
    test.start(presets);
    QVERIFY(finished.wait(20000));
    QVERIFY(mostInFlight <= 16);
    QCOMPARE(client.pending(), 0);

    const SpeedTestResult &result = *test.last();
    QCOMPARE(result.presets.size(), 4);
    const PresetSpeed &lateOne = result.presets.at(0);
    const PresetSpeed &silentOne = result.presets.at(1);
    const PresetSpeed &atOnceOne = result.presets.at(2);
    const PresetSpeed &unevenOne = result.presets.at(3);

    // No answer: every query to the silent address was lost, and the preset has no figure.
    QCOMPARE(silentOne.perServer.at(0), (ServerSpeed{silent, 0, 5, {}}));
    QCOMPARE(silentOne.best, std::nullopt);
    // The best server of a preset is the one that answered, wherever it stands.
    QCOMPARE(atOnceOne.best, 1);
    QCOMPARE(atOnceOne.perServer.at(0).lost, 5);
    QCOMPARE(atOnceOne.perServer.at(1).answered, 5);
    QVERIFY2(milliseconds(atOnceOne.median()) < unevenBy,
             qPrintable(QString::number(milliseconds(atOnceOne.median()))));
    QCOMPARE(lateOne.perServer.at(0).answered, 5);
    QVERIFY2(milliseconds(lateOne.median()) >= lateBy && milliseconds(lateOne.median()) < 10 * unevenBy,
             qPrintable(QString::number(milliseconds(lateOne.median()))));
    // The median, not the mean: three answers 40 ms late and two 400 ms late make about 40 ms (the mean is 184).
    QCOMPARE(unevenOne.perServer.at(0).answered, 5);
    QVERIFY2(milliseconds(unevenOne.median()) >= unevenBy && milliseconds(unevenOne.median()) < lateBy,
             qPrintable(QString::number(milliseconds(unevenOne.median()))));
    QCOMPARE(result.fastest, fastestIndex);

    // Each query asked a fresh name, and only the servers of the presets were asked.
    const QStringList lateQueries = m_late->queries();
    QCOMPARE(lateQueries.size(), 10);
    QSet<QString> names;
    for (const QString &line : lateQueries)
        names.insert(line.section(u' ', 1, 1));
    QCOMPARE(names.size(), 10);
    QCOMPARE(lateQueries.filter(" to " + late).size(), 5);
    QCOMPARE(m_atOnce->queries().filter(".nimbrel.test").size(), 5);
}

void TestSpeedTestOverSandbox::cancelStopsEveryQuery()
{
    AresDNSQueryClient client;
    SpeedTest test(client, options());
    QSignalSpy progressed(&test, &SpeedTest::progressed);
    QSignalSpy finished(&test, &SpeedTest::finished);
    test.start(presets);
    QVERIFY(progressed.wait(5000));
    QVERIFY(test.queriesInFlight() > 0);
    test.cancel();
    QVERIFY(!test.isRunning());
    QCOMPARE(test.queriesInFlight(), 0);
    QCOMPARE(client.pending(), 0);
    const qsizetype reported = progressed.size();

    // Nothing more is sent, and no answer that was on its way is reported.
    QTest::qWait(200);
    const qsizetype asked = m_late->queries().size() + m_atOnce->queries().size();
    QTest::qWait(2 * lateBy + 300);
    QCOMPARE(m_late->queries().size() + m_atOnce->queries().size(), asked);
    QCOMPARE(progressed.size(), reported);
    QCOMPARE(finished.size(), 0);
    QVERIFY(!test.last());
}

// As in the settings window, where the thread that runs the test also draws each figure as it comes in: that thread
// is busy for a while right after the start, when every query is on its way and their answers come, and again at
// the first figure. The figures stay the servers' own times.
void TestSpeedTestOverSandbox::busyThreadAddsNothingToTheFigures()
{
    constexpr auto busy = 1500ms;
    AresDNSQueryClient client;
    SpeedTest test(client, options());
    QSignalSpy finished(&test, &SpeedTest::finished);
    bool first = true;
    connect(&test, &SpeedTest::progressed, this, [&first, busy] {
        if (std::exchange(first, false))
            std::this_thread::sleep_for(busy);
    });
    test.start({presets.at(0), {QUuid::createUuid(), "At once", {atOnce}}});
    std::this_thread::sleep_for(busy);
    QVERIFY(finished.wait(20000));

    // Far below the time the thread was busy, however loaded the machine: the late one at its own delay.
    const PresetSpeed &lateOne = test.last()->presets.at(0);
    const PresetSpeed &atOnceOne = test.last()->presets.at(1);
    QCOMPARE(lateOne.perServer.at(0).answered, 5);
    QCOMPARE(atOnceOne.perServer.at(0).answered, 5);
    QVERIFY2(milliseconds(lateOne.median()) >= lateBy && *lateOne.median() < busy / 2,
             qPrintable(QString::number(milliseconds(lateOne.median()))));
    QVERIFY2(*atOnceOne.median() < busy / 2, qPrintable(QString::number(milliseconds(atOnceOne.median()))));
}

void TestSpeedTestOverSandbox::commandLineJsonParsesBack()
{
    QTemporaryDir config;
    AppSettings settings;
    settings.presets = presets;
    QVERIFY(SettingsStore(config.filePath("Nimbrel")).save(settings).has_value());
    {
        QSettings storedOptions(config.filePath("Nimbrel/org.nimbrel.Nimbrel.conf"), QSettings::IniFormat);
        storedOptions.setValue("speedTest/domain", "nimbrel.test");
    }

    QProcess nimbrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("HOME", config.path());
    nimbrel.setProcessEnvironment(environment);
    nimbrel.start(NIMBREL_BINARY, {"test", "--json"});
    QVERIFY(nimbrel.waitForFinished(30000));
    const QByteArray err = nimbrel.readAllStandardError();
    QVERIFY2(nimbrel.exitStatus() == QProcess::NormalExit && nimbrel.exitCode() == 0, err.constData());
    QVERIFY2(err.isEmpty(), err.constData());

    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(nimbrel.readAllStandardOutput(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.value("domain").toString(), "nimbrel.test");
    const QJsonArray tested = document.value("presets").toArray();
    QCOMPARE(tested.size(), 4);
    QStringList names;
    QList<bool> fastest;
    for (const QJsonValue &preset : tested) {
        names.append(preset.toObject().value("name").toString());
        fastest.append(preset.toObject().value("fastest").toBool());
    }
    QCOMPARE(names, (QStringList{"Late", "Silent", "At once behind a silent one", "Uneven"}));
    QCOMPARE(fastest, (QList<bool>{false, false, true, false}));
    const QJsonObject silentOne = tested.at(1).toObject();
    QCOMPARE(silentOne.value("answered").toBool(), false);
    QVERIFY(silentOne.value("medianMs").isNull());
    QVERIFY(silentOne.value("bestServer").isNull());
    const QJsonObject atOnceOne = tested.at(2).toObject();
    QCOMPARE(atOnceOne.value("bestServer").toString(), atOnce);
    QVERIFY(atOnceOne.value("medianMs").toDouble() < unevenBy);
    QVERIFY(tested.at(0).toObject().value("medianMs").toDouble() >= lateBy);
    const double unevenMedian = tested.at(3).toObject().value("medianMs").toDouble();
    QVERIFY2(unevenMedian >= unevenBy && unevenMedian < lateBy, qPrintable(QString::number(unevenMedian)));
}

QTEST_GUILESS_MAIN(TestSpeedTestOverSandbox)
#include "tst_SpeedTestOverSandbox.moc"
