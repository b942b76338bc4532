/*
 * Tests the rules of a DNS speed test on hand-built query results, so no query leaves the machine.
 * A slot whose name ends in _data fills a table, and Qt Test then runs the slot of the same name
 * once per row; the column names and types in addColumn and QFETCH must agree. The figures build
 * on one another: query results give a server its median, and the server and preset tables start
 * from such medians to choose an index. The last two tests need no table.
 */
#include "core/SpeedTestRules.h"

#include <QSet>
#include <QTest>

using namespace nimbrel;
using namespace std::chrono_literals;
using std::chrono::microseconds;
using Micros = QList<microseconds>;

namespace {

// The expected figures of 2 s and 1010 ms in the lost-query table are worked out from this value
// and change with it.
constexpr std::chrono::milliseconds timeout = 2s;

DNSQueryResult answer(microseconds elapsed)
{
    return DNSQueryResult::answer(elapsed);
}

// The elapsed time can be set apart from the failure itself, so that a row can hold a query that
// failed long before the timeout.
DNSQueryResult lost(microseconds elapsed = 2s)
{
    return DNSQueryResult::failure(QStringLiteral("No response within 2000 ms."), elapsed);
}

// Five queries are assumed when there is a median: server(8ms, 2) has 3 answered and 2 lost.
// Without one the answered count is 0 and the lost count is taken as given, so a server that lost
// everything needs the 5 passed in.
ServerSpeed server(std::optional<microseconds> median, qsizetype lost = 0)
{
    return ServerSpeed{QStringLiteral("192.0.2.1"), median ? 5 - lost : 0, lost, median};
}

// Keeps the index in best in step with the single server: 0 when it has a median, empty when it
// has none.
PresetSpeed preset(std::optional<microseconds> median)
{
    PresetSpeed speed;
    speed.perServer = {server(median)};
    speed.best = median ? std::optional<qsizetype>(0) : std::nullopt;
    return speed;
}

} // namespace

using OptionalMicros = std::optional<microseconds>;
using OptionalIndex = std::optional<qsizetype>;
// The tables carry their values through QMetaType. The macro has to stand at global scope, outside
// the unnamed namespace above.
Q_DECLARE_METATYPE(OptionalMicros)
Q_DECLARE_METATYPE(OptionalIndex)
Q_DECLARE_METATYPE(ServerSpeed)

class TestSpeedTestRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void medianIsTheMiddleFigure_data();
    void medianIsTheMiddleFigure();
    void aLostQueryCountsAsTheWholeTimeout_data();
    void aLostQueryCountsAsTheWholeTimeout();
    void bestServerHasTheLowestMedianThenFewestLost_data();
    void bestServerHasTheLowestMedianThenFewestLost();
    void fastestPresetHasTheLowestFigure_data();
    void fastestPresetHasTheLowestFigure();
    void onlyAValidDomainIsChecked_data();
    void onlyAValidDomainIsChecked();
    void freshNamesAreNewEachTime();
    void planAsksInRounds();
};

void TestSpeedTestRules::medianIsTheMiddleFigure_data()
{
    QTest::addColumn<Micros>("times");
    QTest::addColumn<OptionalMicros>("median");

    QTest::newRow("none has none") << Micros{} << OptionalMicros();
    QTest::newRow("one is its own") << Micros{7ms} << OptionalMicros(7ms);
    // Sorted, the times are 3, 5, 12, 40 and 900 ms, so the third one counts; the input is
    // unsorted on purpose.
    QTest::newRow("an odd count takes the middle, in any order")
        << Micros{40ms, 3ms, 900ms, 12ms, 5ms} << OptionalMicros(12ms);
    // Sorted, they are 1, 10, 20 and 1000 ms, and (10 + 20) / 2 gives 15 ms.
    QTest::newRow("an even count takes the mean of the two in the middle")
        << Micros{10ms, 1s, 20ms, 1ms} << OptionalMicros(15ms);
    // A mean would give about 673 ms here, which is why this row tells the two apart.
    QTest::newRow("one outlier does not move it") << Micros{10ms, 10ms, 2s} << OptionalMicros(10ms);
}

void TestSpeedTestRules::medianIsTheMiddleFigure()
{
    QFETCH(Micros, times);
    QFETCH(OptionalMicros, median);
    QCOMPARE(SpeedTestRules::median(times), median);
}

void TestSpeedTestRules::aLostQueryCountsAsTheWholeTimeout_data()
{
    QTest::addColumn<QList<DNSQueryResult>>("ended");
    QTest::addColumn<ServerSpeed>("speed");

    const QString address = QStringLiteral("192.0.2.1");
    QTest::newRow("every query answered") << QList{answer(12ms), answer(10ms), answer(30ms), answer(11ms), answer(13ms)}
                                          << ServerSpeed{address, 5, 0, 12ms};
    // The two lost queries enter as 2000 ms each: 10, 20, 2000, 2000, whose middle pair gives (20
    // + 2000) / 2 = 1010 ms.
    QTest::newRow("a lost query counts as the whole timeout")
        << QList{answer(10ms), lost(), answer(20ms), lost()} << ServerSpeed{address, 2, 2, microseconds(1010ms)};
    QTest::newRow("one lost of five leaves the median among the answers")
        << QList{answer(10ms), answer(12ms), lost(), answer(11ms), answer(14ms)} << ServerSpeed{address, 4, 1, 12ms};
    QTest::newRow("most lost puts it at the timeout")
        << QList{answer(1ms), lost(), lost(), answer(1ms), lost()} << ServerSpeed{address, 2, 3, 2s};
    // The failures took 1 ms, yet they count as 2 s: 50, 2000, 2000 has its middle at 2 s. Taking
    // the elapsed time instead would give 1 ms and make a refusing server look the fastest.
    QTest::newRow("a quick refusal is no quick answer")
        << QList{lost(1ms), lost(1ms), answer(50ms)} << ServerSpeed{address, 1, 2, 2s};
    // With no answer at all the median stays empty instead of becoming the timeout, so such a
    // server cannot be chosen as the best.
    QTest::newRow("none answered has no figure") << QList{lost(), lost(2ms)} << ServerSpeed{address, 0, 2, {}};
    QTest::newRow("nothing ended yet") << QList<DNSQueryResult>{} << ServerSpeed{address, 0, 0, {}};
}

void TestSpeedTestRules::aLostQueryCountsAsTheWholeTimeout()
{
    QFETCH(QList<DNSQueryResult>, ended);
    QFETCH(ServerSpeed, speed);
    QCOMPARE(SpeedTestRules::serverSpeed(QStringLiteral("192.0.2.1"), ended, timeout), speed);
}

void TestSpeedTestRules::bestServerHasTheLowestMedianThenFewestLost_data()
{
    QTest::addColumn<QList<ServerSpeed>>("servers");
    QTest::addColumn<OptionalIndex>("best");

    QTest::newRow("no servers") << QList<ServerSpeed>{} << OptionalIndex();
    QTest::newRow("none answered") << QList{server({}, 5), server({}, 5)} << OptionalIndex();
    // The result is an index into the list as passed, so the server without a median is skipped
    // but still holds its place.
    QTest::newRow("the lowest median, wherever it stands")
        << QList{server(30ms), server({}, 5), server(8ms), server(9ms)} << OptionalIndex(2);
    // Both medians are 8 ms; the second server lost 1 query against 2 and wins although it comes
    // later.
    QTest::newRow("of equal medians the one that lost fewer")
        << QList{server(8ms, 2), server(8ms, 1)} << OptionalIndex(1);
    QTest::newRow("of equal ones the first") << QList{server(8ms), server(8ms)} << OptionalIndex(0);
}

void TestSpeedTestRules::bestServerHasTheLowestMedianThenFewestLost()
{
    QFETCH(QList<ServerSpeed>, servers);
    QFETCH(OptionalIndex, best);
    QCOMPARE(SpeedTestRules::bestServer(servers), best);
}

void TestSpeedTestRules::fastestPresetHasTheLowestFigure_data()
{
    QTest::addColumn<QList<PresetSpeed>>("presets");
    QTest::addColumn<OptionalIndex>("fastest");

    QTest::newRow("no presets") << QList<PresetSpeed>{} << OptionalIndex();
    QTest::newRow("no preset answered") << QList{preset({}), preset({})} << OptionalIndex();
    // The silent preset at index 1 is passed over but still counted, so the 15 ms one is found at
    // index 2.
    QTest::newRow("the lowest figure, past one that did not answer")
        << QList{preset(40ms), preset({}), preset(15ms), preset(16ms)} << OptionalIndex(2);
    QTest::newRow("of equal figures the first") << QList{preset(15ms), preset(15ms)} << OptionalIndex(0);
}

void TestSpeedTestRules::fastestPresetHasTheLowestFigure()
{
    QFETCH(QList<PresetSpeed>, presets);
    QFETCH(OptionalIndex, fastest);
    QCOMPARE(SpeedTestRules::fastestPreset(presets), fastest);
}

void TestSpeedTestRules::onlyAValidDomainIsChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("domain");

    const auto valid = [](const char *domain) { return std::optional<QString>(QString::fromLatin1(domain)); };
    // A plain string literal streamed into a QString column is converted by Qt Test, while the
    // expected column needs a real optional, hence the helper.
    QTest::newRow("a plain domain") << "example.com" << valid("example.com");
    QTest::newRow("capitals, a final dot and blanks around") << " Example.COM. " << valid("example.com");
    QTest::newRow("one label") << "test" << valid("test");
    QTest::newRow("hyphens and digits inside labels") << "dns-1.nimbrel.test" << valid("dns-1.nimbrel.test");
    QTest::newRow("empty") << "" << std::optional<QString>();
    QTest::newRow("only the root") << "." << std::optional<QString>();
    QTest::newRow("an empty label") << "example..com" << std::optional<QString>();
    QTest::newRow("a label starting with a hyphen") << "-example.com" << std::optional<QString>();
    QTest::newRow("an underscore") << "my_domain.com" << std::optional<QString>();
    QTest::newRow("a blank inside") << "exa mple.com" << std::optional<QString>();
    QTest::newRow("letters beyond ASCII") << "bücher.example" << std::optional<QString>();
    QTest::newRow("a label of 64") << QString(64, u'a') + ".com" << std::optional<QString>();
    QTest::newRow("a label of 63") << QString(63, u'a') + ".com" << std::optional(QString(63, u'a') + ".com");
    const QString longest = QString(63, u'a') + u'.' + QString(63, u'b') + u'.' + QString(63, u'c') + u'.' +
                            QString(44, u'd'); // 236: with the label of 16 and its dot, the 253 DNS allows
    QTest::newRow("the longest that leaves room for the label") << longest << std::optional(longest);
    // The last label grows to 45 characters, still under 63, so only the total length turns this
    // down: 237 + 17 is 254.
    QTest::newRow("one longer") << longest + u'd' << std::optional<QString>();
}

void TestSpeedTestRules::onlyAValidDomainIsChecked()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, domain);
    QCOMPARE(SpeedTestRules::checkedDomain(text), domain);
}

void TestSpeedTestRules::freshNamesAreNewEachTime()
{
    // A fixed seed makes each run draw the same names, so a failure can be repeated.
    QRandomGenerator random(7);
    QSet<QString> names;
    for (int i = 0; i < 1000; ++i) {
        const QString name = SpeedTestRules::freshName(QStringLiteral("nimbrel.test"), random);
        QVERIFY2(name.endsWith(QLatin1String(".nimbrel.test")), qPrintable(name));
        const QString label = name.section(u'.', 0, 0);
        QCOMPARE(label.size(), 16);
        // A name that comes back unchanged is valid and already in the normal form, lower case and
        // without a final dot; an empty optional never equals a string.
        QVERIFY2(SpeedTestRules::checkedDomain(name) == name, qPrintable(name));
        names.insert(name);
    }
    // The set drops duplicates, so a single repeated name would leave fewer than 1000.
    QCOMPARE(names.size(), 1000);
}

void TestSpeedTestRules::planAsksInRounds()
{
    const QList<DNSPreset> presets{{QUuid::createUuid(), "Two", {"192.0.2.1", "192.0.2.2"}},
                                   {QUuid::createUuid(), "None", {}},
                                   {QUuid::createUuid(), "One", {"192.0.2.3"}}};
    using Planned = SpeedTestRules::PlannedQuery;
    // Each pair is a preset index and a server index. A round asks every server once before any is
    // asked again, so 3 servers in 2 rounds make 6 queries. The preset without servers adds
    // nothing, but the one after it keeps index 2.
    QCOMPARE(SpeedTestRules::plan(presets, 2), (QList<Planned>{{0, 0}, {0, 1}, {2, 0}, {0, 0}, {0, 1}, {2, 0}}));
    QCOMPARE(SpeedTestRules::plan(presets, 0), QList<Planned>{});
    QCOMPARE(SpeedTestRules::plan({}, 5), QList<Planned>{});
}

// Starts a QCoreApplication without a GUI. The moc output is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestSpeedTestRules)
#include "tst_SpeedTestRules.moc"
