/*
 * Fixes the rules for DNS presets: when one matches the DNS a connection has, which of several
 * counts as in use, how they trade places in a list, and how long names and server lists may be.
 * Matching compares the servers first and the encryption after that, giving exact, partial or
 * none; the choice of the preset in use ranks candidates by this result. The rules take plain
 * values and return plain values, so a row is simply input and expected outcome.
 */
#include "core/PresetMatching.h"
#include "core/PresetOrdering.h"
#include "core/PresetRules.h"
#include "tests/support/NewPreset.h"
#include "tests/support/PresetNames.h"

#include <QTest>

using namespace nimbrel;

namespace {

using nimbrel::test::names;
using nimbrel::test::preset;

} // namespace

class TestPresetRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presetsMatchByTheirServersInAnyOrder_data();
    void presetsMatchByTheirServersInAnyOrder();
    void anExactMatchNeedsTheSameEncryption_data();
    void anExactMatchNeedsTheSameEncryption();
    void theConnectionUsesTheBestMatchedPreset_data();
    void theConnectionUsesTheBestMatchedPreset();
    void movingTradesPlacesWithinTheList_data();
    void movingTradesPlacesWithinTheList();
    void duplicateIdsMoveTheFirstOnly();
    void atMost200CharactersAnd16Servers_data();
    void atMost200CharactersAnd16Servers();
};

// Equal sets of servers match exactly, whatever their order or repetition. A single entry that is
// one of several in the preset is a partial match. A stranger among the servers, or no servers on
// either side, gives none. Addresses are compared by value and not by spelling.
void TestPresetRules::presetsMatchByTheirServersInAnyOrder_data()
{
    QTest::addColumn<QStringList>("preset");
    QTest::addColumn<DNSReadResult>("state");
    QTest::addColumn<PresetMatchKind>("kind");

    const QStringList cloudflare{"1.1.1.1", "1.0.0.1"};
    QTest::newRow("automatic matches nothing") << cloudflare << DNSReadResult::notConfigured() << PresetMatchKind::none;
    QTest::newRow("an unknown service matches nothing")
        << cloudflare << DNSReadResult::unrecognizedService() << PresetMatchKind::none;
    QTest::newRow("same servers in another order")
        << cloudflare << DNSReadResult::withServers({"1.0.0.1", "1.1.1.1"}) << PresetMatchKind::exact;
    QTest::newRow("the first server alone")
        << cloudflare << DNSReadResult::withServers({"1.1.1.1"}) << PresetMatchKind::partial;
    QTest::newRow("the second server alone")
        << cloudflare << DNSReadResult::withServers({"1.0.0.1"}) << PresetMatchKind::partial;
    QTest::newRow("one of them and a stranger")
        << cloudflare << DNSReadResult::withServers({"1.1.1.1", "9.9.9.9"}) << PresetMatchKind::none;
    // As a set this is one of the preset's servers, but partial asks for a single entry, and here
    // there are two.
    QTest::newRow("one of them listed twice")
        << cloudflare << DNSReadResult::withServers({"1.1.1.1", "1.1.1.1"}) << PresetMatchKind::none;
    QTest::newRow("one entry against a preset listing it twice, as the system keeps it once")
        << QStringList{"1.1.1.1", "1.1.1.1"} << DNSReadResult::withServers({"1.1.1.1"}) << PresetMatchKind::exact;
    QTest::newRow("a repeating preset as the system keeps it")
        << QStringList{"1.1.1.1", "1.0.0.1", "1.1.1.1"} << DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"})
        << PresetMatchKind::exact;
    QTest::newRow("a repeating preset, one of its servers alone")
        << QStringList{"1.1.1.1", "1.1.1.1", "1.0.0.1"} << DNSReadResult::withServers({"1.0.0.1"})
        << PresetMatchKind::partial;
    // Both sides shrink to the set of a and b, although the counts differ: two a's on one side,
    // two b's on the other.
    QTest::newRow("a a b against a b b: equal sets")
        << QStringList{"a", "b", "b"} << DNSReadResult::withServers({"a", "a", "b"}) << PresetMatchKind::exact;
    QTest::newRow("a preset without servers")
        << QStringList{} << DNSReadResult::withServers({"1.1.1.1"}) << PresetMatchKind::none;
    QTest::newRow("more servers than the preset")
        << QStringList{"1.1.1.1"} << DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}) << PresetMatchKind::none;
    QTest::newRow("mixed case against the stored lower case")
        << QStringList{"2606:4700:4700::AbCd"} << DNSReadResult::withServers({"2606:4700:4700::abcd"})
        << PresetMatchKind::exact;
    QTest::newRow("leading zeros against the stored short form")
        << QStringList{"1.1.1.1", "2620:00fe:0000::00fe"} << DNSReadResult::withServers({"1.1.1.1", "2620:fe::fe"})
        << PresetMatchKind::exact;
    QTest::newRow("full eight groups against the stored short form")
        << QStringList{"2606:4700:4700:0000:0000:0000:0000:1111"}
        << DNSReadResult::withServers({"2606:4700:4700::1111"}) << PresetMatchKind::exact;
    QTest::newRow("one of two servers, spelled differently")
        << QStringList{"2606:4700:4700:0:0:0:0:1111", "2606:4700:4700::1001"}
        << DNSReadResult::withServers({"2606:4700:4700::1111"}) << PresetMatchKind::partial;
    // Three entries stand for two addresses, the same two as in the state. Were the spellings of
    // ::1 counted apart, the preset would have three servers and the match could not be exact.
    QTest::newRow("one address in two spellings counts once, so it is no partial")
        << QStringList{"::1", "0:0:0:0:0:0:0:1", "1.1.1.1"} << DNSReadResult::withServers({"::1", "1.1.1.1"})
        << PresetMatchKind::exact;
    QTest::newRow("a repeated address in two spellings rules out partial")
        << QStringList{"::1", "1.1.1.1"} << DNSReadResult::withServers({"::1", "0::1"}) << PresetMatchKind::none;
    // The mapped IPv6 form is not reduced to the IPv4 address, so these remain two different
    // servers.
    QTest::newRow("an IPv4 server against its mapped form")
        << QStringList{"1.2.3.4"} << DNSReadResult::withServers({"::ffff:1.2.3.4"}) << PresetMatchKind::none;
    QTest::newRow("two mapped spellings of one address")
        << QStringList{"::FFFF:0102:0304"} << DNSReadResult::withServers({"::ffff:1.2.3.4"}) << PresetMatchKind::exact;
    QTest::newRow("neighbouring addresses")
        << QStringList{"2606:4700:4700::1111"} << DNSReadResult::withServers({"2606:4700:4700::1110"})
        << PresetMatchKind::none;
    // With the blank the entry is no address any more. It is compared as text and not trimmed, so
    // it equals nothing here.
    QTest::newRow("a trailing blank") << QStringList{"1.1.1.1 "} << DNSReadResult::withServers({"1.1.1.1"})
                                      << PresetMatchKind::none;
    // Only addresses are brought to a common spelling; other text keeps its case, and "Router" is
    // not "router".
    QTest::newRow("words compare as they are")
        << QStringList{"Router"} << DNSReadResult::withServers({"router"}) << PresetMatchKind::none;
}

// Also ties the two functions together: matches() may be true for an exact match only, so a
// partial one must not pass for a match.
void TestPresetRules::presetsMatchByTheirServersInAnyOrder()
{
    QFETCH(QStringList, preset);
    QFETCH(DNSReadResult, state);
    QFETCH(PresetMatchKind, kind);
    // The fetched column named preset hides the helper of that name, so the helper is called with
    // its namespace.
    const DNSPreset p = test::preset("P", preset);
    QCOMPARE(PresetMatching::matchKind(p, state), kind);
    QCOMPARE(PresetMatching::matches(p, state), kind == PresetMatchKind::exact);
}

// An entry may carry a name after the '#', and that name is part of the server's identity. The
// encryption comes in only once the servers agree: a difference there lowers an exact match to a
// partial one and never to none.
void TestPresetRules::anExactMatchNeedsTheSameEncryption_data()
{
    QTest::addColumn<QStringList>("preset");
    QTest::addColumn<DnsEncryption>("encryption");
    QTest::addColumn<DNSReadResult>("state");
    QTest::addColumn<PresetMatchKind>("kind");

    const QStringList named{"1.1.1.1#cloudflare-dns.com", "1.0.0.1#cloudflare-dns.com"};
    const auto required = DnsEncryption::required;
    // The order is turned round and one name is in capitals, yet the match is exact: names are
    // compared without regard to case.
    QTest::newRow("names and encryption as the preset's")
        << named << required
        << DNSReadResult::withServers({"1.0.0.1#cloudflare-dns.com", "1.1.1.1#CLOUDFLARE-DNS.COM"}, required)
        << PresetMatchKind::exact;
    QTest::newRow("the same servers without encryption")
        << named << required << DNSReadResult::withServers(named) << PresetMatchKind::partial;
    QTest::newRow("the same servers, encryption only when available")
        << named << required << DNSReadResult::withServers(named, DnsEncryption::whenAvailable)
        << PresetMatchKind::partial;
    // The difference counts in both directions: a plain preset is no exact match for encrypted
    // servers either.
    QTest::newRow("a plain preset against its servers encrypted")
        << QStringList{"1.1.1.1", "1.0.0.1"} << DnsEncryption::none
        << DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}, required) << PresetMatchKind::partial;
    QTest::newRow("one of the servers, encrypted")
        << named << required << DNSReadResult::withServers({"1.1.1.1#cloudflare-dns.com"}, required)
        << PresetMatchKind::partial;
    // An address without its name is a different server from the one with it, so nothing is left
    // in common, not even for a partial match.
    QTest::newRow("the addresses without their names")
        << named << required << DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}, required) << PresetMatchKind::none;
    QTest::newRow("another name") << named << required
                                  << DNSReadResult::withServers(
                                         {"1.1.1.1#one.one.one.one", "1.0.0.1#cloudflare-dns.com"}, required)
                                  << PresetMatchKind::none;
    QTest::newRow("automatic never matches")
        << named << required << DNSReadResult::notConfigured() << PresetMatchKind::none;
}

// Overwrites the encryption the helper set. The table before this one leaves it alone and still
// gets exact matches, so the helper's default has to agree with that of withServers() called
// without a level.
void TestPresetRules::anExactMatchNeedsTheSameEncryption()
{
    QFETCH(QStringList, preset);
    QFETCH(DnsEncryption, encryption);
    QFETCH(DNSReadResult, state);
    QFETCH(PresetMatchKind, kind);
    DNSPreset p = test::preset("P", preset);
    p.encryption = encryption;
    QCOMPARE(PresetMatching::matchKind(p, state), kind);
}

// Exact goes before partial, a named preset before an unnamed one of the same kind, and after that
// the position in the list decides. A name to go by comes from an exact match only.
void TestPresetRules::theConnectionUsesTheBestMatchedPreset_data()
{
    QTest::addColumn<QList<DNSPreset>>("presets");
    QTest::addColumn<DNSReadResult>("state");
    QTest::addColumn<qsizetype>("used"); // the index of the preset in use, -1 for none
    QTest::addColumn<PresetMatchKind>("kind");
    QTest::addColumn<QString>("name"); // the name the DNS goes by; empty when it is called by its servers

    const DNSReadResult quad9 = DNSReadResult::withServers({"9.9.9.9"});
    const DNSReadResult oneOfCloudflare = DNSReadResult::withServers({"1.1.1.1"});
    const DNSPreset cloudflare = preset("Cloudflare", {"1.1.1.1", "1.0.0.1"});
    QTest::newRow("an exact match before a partial one listed earlier")
        << QList{cloudflare, preset("One", {"1.1.1.1"})} << oneOfCloudflare << qsizetype(1) << PresetMatchKind::exact
        << "One";
    QTest::newRow("of two exact matches, the first")
        << QList{preset("Quad9", {"9.9.9.9"}), preset("Quad9 again", {"9.9.9.9"})} << quad9 << qsizetype(0)
        << PresetMatchKind::exact << "Quad9";
    QTest::newRow("a named exact match before an unnamed one listed earlier")
        << QList{preset("", {"9.9.9.9"}), preset("Quad9", {"9.9.9.9"})} << quad9 << qsizetype(1)
        << PresetMatchKind::exact << "Quad9";
    QTest::newRow("an unnamed exact match alone is called by its servers")
        << QList{preset("", {"9.9.9.9"})} << quad9 << qsizetype(0) << PresetMatchKind::exact << QString();
    // The preset is found and has a name, yet calling the DNS "Cloudflare" would claim more than
    // the one server in use bears out, so the name is empty.
    QTest::newRow("a partial match has no name to go by")
        << QList{cloudflare} << oneOfCloudflare << qsizetype(0) << PresetMatchKind::partial << QString();
    QTest::newRow("a named partial match before an unnamed one listed earlier")
        << QList{preset("", {"1.1.1.1", "1.0.0.2"}), cloudflare} << oneOfCloudflare << qsizetype(1)
        << PresetMatchKind::partial << QString();
    // The one server is the same on both sides; the missing encryption alone makes the match
    // partial and takes the name away.
    DNSPreset encrypted = preset("Cloudflare TLS", {"1.1.1.1"});
    encrypted.encryption = DnsEncryption::required;
    QTest::newRow("the servers without the preset's encryption: partial")
        << QList{encrypted} << oneOfCloudflare << qsizetype(0) << PresetMatchKind::partial << QString();
    QTest::newRow("servers of no preset")
        << QList{cloudflare} << quad9 << qsizetype(-1) << PresetMatchKind::none << QString();
    // A preset without servers and a connection without servers look alike, but that must not
    // count as a match.
    QTest::newRow("automatic DNS uses no preset, not even one without servers")
        << QList{preset("Automatic", {}), cloudflare} << DNSReadResult::notConfigured() << qsizetype(-1)
        << PresetMatchKind::none << QString();
    QTest::newRow("an unknown service uses none") << QList{cloudflare} << DNSReadResult::unrecognizedService()
                                                  << qsizetype(-1) << PresetMatchKind::none << QString();
}

// Checks the chosen preset, its kind and the name separately, since the first two can be set while
// the name is empty.
void TestPresetRules::theConnectionUsesTheBestMatchedPreset()
{
    QFETCH(QList<DNSPreset>, presets);
    QFETCH(DNSReadResult, state);
    QFETCH(qsizetype, used);
    QFETCH(PresetMatchKind, kind);
    QFETCH(QString, name);

    const std::optional<PresetMatching::InUse> found = PresetMatching::inUse(presets, state);
    // inUse() returns the preset and not its position, so the index is looked up again; -1 stands
    // for no preset, matching the column.
    QCOMPARE(found ? presets.indexOf(found->preset) : -1, used);
    QCOMPARE(found ? found->kind : PresetMatchKind::none, kind);
    // value_or() makes no name and an empty name the same, so the table doesn't tell them apart.
    QCOMPARE(PresetMatching::nameInUse(presets, state).value_or(QString()), name);
}

// A move swaps the preset with the one at its index plus the offset, instead of shifting those in
// between: A by two gives C, B, A, where shifting would give B, C, A. A target outside the list
// leaves the order as it was and is not clamped to the nearest end.
void TestPresetRules::movingTradesPlacesWithinTheList_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<qint64>("by");
    QTest::addColumn<QStringList>("expected");

    const QStringList unchanged{"A", "B", "C"};
    QTest::newRow("B up") << "B" << qint64(-1) << QStringList{"B", "A", "C"};
    QTest::newRow("B down") << "B" << qint64(1) << QStringList{"A", "C", "B"};
    QTest::newRow("A up stays") << "A" << qint64(-1) << unchanged;
    QTest::newRow("C down stays") << "C" << qint64(1) << unchanged;
    QTest::newRow("A by two trades places with C") << "A" << qint64(2) << QStringList{"C", "B", "A"};
    QTest::newRow("an offset of 0") << "B" << qint64(0) << unchanged;
    QTest::newRow("an unknown id") << "X" << qint64(1) << unchanged;
    // A is at index 0 and C at index 2, so both extremes point far outside the list. They must be
    // turned down just like an offset of 3 for A, whose target is one past the last index.
    QTest::newRow("the largest offset") << "A" << std::numeric_limits<qint64>::max() << unchanged;
    QTest::newRow("the smallest offset") << "C" << std::numeric_limits<qint64>::min() << unchanged;
    QTest::newRow("just past the end") << "A" << qint64(3) << unchanged;
}

// canMove() has to agree with moving(): it is true precisely when the order would change, so an
// offset of 0 counts as no move.
void TestPresetRules::movingTradesPlacesWithinTheList()
{
    QFETCH(QString, which);
    QFETCH(qint64, by);
    QFETCH(QStringList, expected);

    const QList<DNSPreset> presets{preset("A"), preset("B"), preset("C")};
    const auto found =
        std::find_if(presets.cbegin(), presets.cend(), [&](const DNSPreset &p) { return p.name == which; });
    // For a name not in the list a new random id is used, which none of the presets has.
    const QUuid id = found == presets.cend() ? QUuid::createUuid() : found->id;

    QCOMPARE(names(PresetOrdering::moving(presets, id, by)), expected);
    QCOMPARE(PresetOrdering::canMove(presets, id, by), expected != QStringList({"A", "B", "C"}));
    QVERIFY(!PresetOrdering::canMove({}, id, by));
}

// The twin is a copy and shares the id. In A, first, twin the id must stand for index 1: one down
// reaches index 2 and is allowed, two down would be index 3 and is not. Were the twin at index 2
// meant, one down would already be outside.
void TestPresetRules::duplicateIdsMoveTheFirstOnly()
{
    DNSPreset first = preset("first");
    DNSPreset twin = first;
    twin.name = "twin";
    const QList<DNSPreset> presets{preset("A"), first, twin};

    QCOMPARE(names(PresetOrdering::moving(presets, first.id, -1)), (QStringList{"first", "A", "twin"}));
    QVERIFY(PresetOrdering::canMove(presets, first.id, 1));
    QVERIFY(!PresetOrdering::canMove(presets, first.id, 2));
}

// Both limits are inclusive. Name length is counted in characters and not in UTF-16 units: 200
// smileys take 400 units and still fit, while 201 are one too many. Counting with QString::size()
// would turn away the former.
void TestPresetRules::atMost200CharactersAnd16Servers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("servers");
    QTest::addColumn<bool>("nameTooLong");
    QTest::addColumn<bool>("tooManyServers");

    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    QTest::newRow("short name, one server") << "Work" << qsizetype(1) << false << false;
    QTest::newRow("200 characters and 16 servers are the most")
        << QString(200, u'x') << qsizetype(16) << false << false;
    QTest::newRow("201 characters and 17 servers are too many") << QString(201, u'x') << qsizetype(17) << true << true;
    QTest::newRow("200 characters that each take two UTF-16 units")
        << smiley.repeated(200) << qsizetype(0) << false << false;
    QTest::newRow("201 characters that each take two UTF-16 units")
        << smiley.repeated(201) << qsizetype(0) << true << false;
}

// The two limits are checked independently, each against its own column.
void TestPresetRules::atMost200CharactersAnd16Servers()
{
    QFETCH(QString, name);
    QFETCH(qsizetype, servers);
    QFETCH(bool, nameTooLong);
    QFETCH(bool, tooManyServers);
    QCOMPARE(PresetRules::isNameTooLong(name), nameTooLong);
    QCOMPARE(PresetRules::hasTooManyServers(QStringList(servers, QStringLiteral("9.9.9.9"))), tooManyServers);
}

QTEST_GUILESS_MAIN(TestPresetRules)
#include "tst_PresetRules.moc"
