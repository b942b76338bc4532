/*
 * Tests the settings record and its JSON form: what a reader forgives, what makes it refuse a
 * whole document, what is written, and how blank preset names are repaired. Text goes through
 * SettingsDocument, which turns bytes into an AppSettings or an error and back, while some tests
 * call toJson and fromJson directly to look at single members. The round-trip tests join both
 * directions by comparing the record read back with the one written, so they lean on the equality
 * that has a test of its own. Expected errors name the place of the fault by a path such as
 * presets[1].id, with indexes counted from zero.
 */
#include "core/AppSettings.h"
#include "core/SettingsDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <future>

using namespace nimbrel;

namespace {

// A preset that reads without error, for rows that need a good one in front of the one under test.
const QByteArray presetA = R"({"id": "0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10", "name": "A", "servers": ["1.1.1.1"]})";

// Adds just the outer braces, so a row states the members it is about. Commas between members are
// up to the caller.
QByteArray documentWith(const QByteArray &members)
{
    return "{" + members + "}";
}

// Builds the preset a row expects. An unparsable id would give a null QUuid rather than an error,
// so a typing slip here shows up as a failed comparison. Encryption keeps its default.
DNSPreset preset(const char *uuid, const QString &name, QStringList servers = {})
{
    return DNSPreset{QUuid::fromString(QLatin1StringView(uuid)), name, std::move(servers)};
}

} // namespace

// Each _data slot fills the table for the slot declared after it; the slots without such a partner
// run once.
class TestAppSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTolerantly_data();
    void readsTolerantly();
    void rejectsWholeDocument_data();
    void rejectsWholeDocument();
    void rejectsValuesThatAreNotObjects();
    void writesTheDocumentForm();
    void keepsEncryptionBesideThePlainServers_data();
    void keepsEncryptionBesideThePlainServers();
    void roundTripsVisibleServices_data();
    void roundTripsVisibleServices();
    void seededIsMadeOncePerRun();
    void equalityIsFieldByField();
    void repairsBlankPresetNames_data();
    void repairsBlankPresetNames();
};

void TestAppSettings::readsTolerantly_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<AppSettings>("expected");

    // What a document with an empty presets array and nothing else reads as. The version is 1, the
    // value for files that name none, and visibleServices is absent rather than an empty set.
    const AppSettings empty{1, {}, std::nullopt, false, {}};
    // Takes the record by value, so each row changes its own copy and the shared starting record
    // stays as it is.
    auto with = [](AppSettings s, auto change) {
        change(s);
        return s;
    };
    QTest::newRow("a document without version is version 1") << documentWith(R"("presets": [])") << empty;
    QTest::newRow("version null is version 1") << documentWith(R"("version": null, "presets": [])") << empty;
    // Zero is a given version, not a missing one, so the default of 1 must not replace it.
    QTest::newRow("version 0 is taken as it is")
        << documentWith(R"("version": 0, "presets": [])") << with(empty, [](auto &s) { s.version = 0; });
    QTest::newRow("version 7 is taken as it is")
        << documentWith(R"("version": 7, "presets": [])") << with(empty, [](auto &s) { s.version = 7; });
    // JSON has one number type, so 2.0 and 2 are the same value. The rejecting table has 2.5 as
    // the counterpart.
    QTest::newRow("a fraction-free 2.0 counts as an integer")
        << documentWith(R"("version": 2.0, "presets": [])") << with(empty, [](auto &s) { s.version = 2; });
    // This is 2^63 - 1. A double would round it to 2^63, so the row passes only if the number is
    // read as an integer all the way.
    QTest::newRow("the largest 64-bit version")
        << documentWith(R"("version": 9223372036854775807, "presets": [])")
        << with(empty, [](auto &s) { s.version = std::numeric_limits<qint64>::max(); });
    QTest::newRow("only version 2 and presets: defaults for the rest")
        << documentWith(R"("version": 2, "presets": [])") << with(empty, [](auto &s) { s.version = 2; });
    QTest::newRow("optional members given as null read as absent")
        << documentWith(
               R"("presets": [], "visibleServices": null, "launchAtLogin": null, "unresolvedServiceNames": null)")
        << empty;
    // Present and empty must stay apart from absent, so the expected value is an optional that
    // holds an empty set, not std::nullopt.
    QTest::newRow("visibleServices empty is present and empty")
        << documentWith(R"("presets": [], "visibleServices": [])")
        << with(empty, [](auto &s) { s.visibleServices = QSet<ServiceID>{}; });
    QTest::newRow("duplicates in the two sets read as one member each")
        << documentWith(
               R"("presets": [], "visibleServices": ["a", "a", "b"], "unresolvedServiceNames": ["Wi-Fi", "Wi-Fi"])")
        << with(empty, [](auto &s) {
               s.visibleServices = QSet<ServiceID>{ServiceID("a"), ServiceID("b")};
               s.unresolvedServiceNames = {QStringLiteral("Wi-Fi")};
           });
    QTest::newRow("unknown members are ignored") << documentWith(R"("presets": [], "futureMember": {"x": 1})") << empty;
    QTest::newRow("launchAtLogin true") << documentWith(R"("presets": [], "launchAtLogin": true)")
                                        << with(empty, [](auto &s) { s.launchAtLogin = true; });
    // The second id is lower case here and upper case in the expected preset; both parse to the
    // same QUuid. The blanks around B stay, since reading does not trim names.
    QTest::newRow("presets keep their order, names untrimmed, lower-case UUIDs accepted")
        << documentWith(R"("presets": [)" + presetA +
                        R"(, {"id": "a3b2c1d0-1111-2222-3333-444455556666", "name": "  B ", "servers": []}])")
        << with(empty, [](auto &s) {
               s.presets = {preset("0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10", "A", {"1.1.1.1"}),
                            preset("A3B2C1D0-1111-2222-3333-444455556666", "  B ")};
           });
}

void TestAppSettings::readsTolerantly()
{
    QFETCH(QByteArray, document);
    QFETCH(AppSettings, expected);
    const auto read = SettingsDocument::decode(document);
    // The message asks for error() just when there is no value, because a successful result has no
    // error to read.
    QVERIFY2(read.has_value(), read.has_value() ? "" : qPrintable(read.error()));
    QCOMPARE(*read, expected);
}

void TestAppSettings::rejectsWholeDocument_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not JSON") << QByteArray("not json") << "not JSON";
    // The bytes FF and FE cannot occur in UTF-8. The bad text sits in an unknown member, which
    // shows that ignoring such members does not extend to their encoding.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"presets\": [], \"x\": \"\xff\xfe\"}") << "not JSON";
    // The brackets balance, but Qt's JSON parser limits nesting, so this depth comes back as an
    // error.
    QTest::newRow("deeply nested arrays")
        << documentWith(R"("presets": [], "x": )" + QByteArray(100000, '[') + QByteArray(100000, ']')) << "not JSON";
    QTest::newRow("a JSON array, not an object") << QByteArray("[]") << "document: not an object";
    // A bare string at the top already fails as unparsable, while the array above parses and fails
    // the later check for an object.
    QTest::newRow("a JSON string, not an object") << QByteArray("\"settings\"") << "not JSON";
    QTest::newRow("empty file") << QByteArray() << "not JSON";
    QTest::newRow("version as a string") << documentWith(R"("version": "2", "presets": [])") << "version: not a number";
    QTest::newRow("version with a fraction")
        << documentWith(R"("version": 2.5, "presets": [])") << "version: not an integer that fits in 64 bits";
    // A whole number, unlike 2.5, but far above the limit of about 9.2e18.
    QTest::newRow("version far outside 64 bits")
        << documentWith(R"("version": 1e30, "presets": [])") << "version: not an integer that fits in 64 bits";
    // One more than the largest qint64. That largest value itself rounds up to this number as a
    // double, so a range check done in doubles with "less than or equal" would wrongly accept it.
    QTest::newRow("version just past 64 bits") << documentWith(R"("version": 9223372036854775808, "presets": [])")
                                               << "version: not an integer that fits in 64 bits";
    QTest::newRow("presets missing") << documentWith(R"("version": 2)") << "presets: missing";
    // The optional members may be null, but presets is required, and there null counts as missing
    // and is an error.
    QTest::newRow("presets null") << documentWith(R"("version": 2, "presets": null)") << "presets: missing";
    QTest::newRow("presets an object") << documentWith(R"("presets": {})") << "presets: not an array";
    QTest::newRow("a null preset") << documentWith(R"("presets": [null])") << "presets[0]: not an object";
    // The first preset is good, so the path has to point at index 1. One bad preset makes the
    // whole document fail instead of being skipped.
    QTest::newRow("a preset with a bad UUID")
        << documentWith(R"("presets": [)" + presetA + R"(, {"id": "nope", "name": "B", "servers": []}])")
        << "presets[1].id: not a UUID";
    // QUuid::fromString accepts braces, so parsing alone is not enough to refuse this form.
    QTest::newRow("a UUID in braces")
        << documentWith(R"("presets": [{"id": "{0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10}", "name": "B", "servers": []}])")
        << "presets[0].id: not a UUID";
    QTest::newRow("a preset without servers")
        << documentWith(R"("presets": [{"id": "0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10", "name": "B"}])")
        << "presets[0].servers: missing";
    QTest::newRow("a preset with a null name")
        << documentWith(R"("presets": [{"id": "0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10", "name": null, "servers": []}])")
        << "presets[0].name: missing";
    QTest::newRow("a null server")
        << documentWith(
               R"("presets": [{"id": "0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10", "name": "B", "servers": ["1.1.1.1", null]}])")
        << "presets[0].servers[1]: not a string";
    // Stops inside the preset object, after a comma. Each row that uses it adds the remaining
    // members and must close both the object and the array with }].
    const QByteArray presetStart = R"("presets": [{"id": "0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10", "name": "B", )";
    QTest::newRow("encryption a string") << documentWith(presetStart +
                                                         R"("servers": ["1.1.1.1"], "encryption": "required"}])")
                                         << "presets[0].encryption: not an object";
    QTest::newRow("an unknown encryption mode")
        << documentWith(presetStart + R"("servers": ["1.1.1.1"], "encryption": {"mode": "strict"}}])")
        << "presets[0].encryption.mode: not one of none, whenAvailable, required";
    // Names belong to servers by position, so two servers with one name leave it open which server
    // is meant.
    QTest::newRow("fewer names than servers")
        << documentWith(presetStart +
                        R"("servers": ["1.1.1.1", "1.0.0.1"], "encryption": {"serverNames": ["dns.example"]}}])")
        << "presets[0].encryption.serverNames: not one name for each server";
    QTest::newRow("a name that is no string")
        << documentWith(presetStart + R"("servers": ["1.1.1.1"], "encryption": {"serverNames": [7]}}])")
        << "presets[0].encryption.serverNames[0]: not a string";
    // Numbers are not converted: 1 does not stand for true.
    QTest::newRow("launchAtLogin 1") << documentWith(R"("presets": [], "launchAtLogin": 1)")
                                     << "launchAtLogin: not true or false";
    QTest::newRow("visibleServices a string")
        << documentWith(R"("presets": [], "visibleServices": "Wi-Fi")") << "visibleServices: not an array";
    QTest::newRow("a null inside visibleServices")
        << documentWith(R"("presets": [], "visibleServices": ["a", null])") << "visibleServices[1]: not a string";
    QTest::newRow("a number inside unresolvedServiceNames")
        << documentWith(R"("presets": [], "unresolvedServiceNames": [3])") << "unresolvedServiceNames[0]: not a string";
}

void TestAppSettings::rejectsWholeDocument()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, reason);
    const auto read = SettingsDocument::decode(document);
    QVERIFY(!read.has_value());
    // Compares the start of the message, so the rows fix the place and kind of the fault while the
    // reader may add detail after it. QVERIFY has already left the function if there was a value,
    // so error() can be read here.
    QVERIFY2(read.error().startsWith(reason), qPrintable(read.error()));
}

// Calls the record readers without any text, since a bare string cannot get through decode as a
// value. The preset's error has no path of its own; inside a document the same fault is reported
// as presets[0]: not an object.
void TestAppSettings::rejectsValuesThatAreNotObjects()
{
    QCOMPARE(AppSettings::fromJson(QJsonValue(QStringLiteral("settings"))).error(), "document: not an object");
    QCOMPARE(AppSettings::fromJson(QJsonValue(QJsonArray())).error(), "document: not an object");
    QCOMPARE(DNSPreset::fromJson(QJsonValue(3)).error(), "not an object");
}

void TestAppSettings::writesTheDocumentForm()
{
    const AppSettings settings{
        2, {preset("a3b2c1d0-1111-2222-3333-444455556666", " Home ", {"1.1.1.1", "::1"})}, std::nullopt, false, {}};
    const QJsonObject json = settings.toJson();
    // visibleServices is missing because it is std::nullopt, while a false launchAtLogin and an
    // empty name set are still written. QJsonObject returns its keys sorted, so the list must be
    // in that order.
    QCOMPARE(json.keys(), (QStringList{"launchAtLogin", "presets", "unresolvedServiceNames", "version"}));
    QCOMPARE(json.value("version"), QJsonValue(2));
    QCOMPARE(json.value("launchAtLogin"), QJsonValue(false));
    QCOMPARE(json.value("unresolvedServiceNames"), QJsonValue(QJsonArray()));
    const QJsonObject written = json.value("presets").toArray().at(0).toObject();
    // The id was given in lower case and is written in upper case without braces, the form the
    // reader accepts.
    QCOMPARE(written.value("id"), QJsonValue("A3B2C1D0-1111-2222-3333-444455556666"));
    QCOMPARE(written.value("name"), QJsonValue(" Home "));
    QCOMPARE(written.value("servers"), QJsonValue(QJsonArray{"1.1.1.1", "::1"}));
    // A preset with neither encryption nor server names leaves the member out altogether.
    QVERIFY(!written.contains("encryption"));

    // The file form is indented, one member per line, with sorted keys.
    const QByteArray bytes = SettingsDocument::encode(settings);
    // Fixes the indent at four spaces; the comma and line break show that another member follows
    // on its own line.
    QVERIFY(bytes.contains("\n    \"launchAtLogin\": false,\n"));
    QVERIFY(bytes.indexOf("\"launchAtLogin\"") < bytes.indexOf("\"presets\""));
    QVERIFY(bytes.indexOf("\"unresolvedServiceNames\"") < bytes.indexOf("\"version\""));
    QCOMPARE(*SettingsDocument::decode(bytes), settings);
}

// In memory a server may carry its TLS name after a # mark. In the file the address and the name
// are split, so the servers array stays a list of plain addresses and the names go into the
// encryption object.
void TestAppSettings::keepsEncryptionBesideThePlainServers_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<DnsEncryption>("encryption");
    QTest::addColumn<QJsonArray>("filedServers"); // what a version that knows no encryption reads
    QTest::addColumn<QJsonValue>("filedEncryption");

    QTest::newRow("required, every server named")
        << QStringList{"1.1.1.1#cloudflare-dns.com", "2606:4700:4700::1111#cloudflare-dns.com"}
        << DnsEncryption::required << QJsonArray{"1.1.1.1", "2606:4700:4700::1111"}
        << QJsonValue(QJsonObject{{"mode", "required"},
                                  {"serverNames", QJsonArray{"cloudflare-dns.com", "cloudflare-dns.com"}}});
    // The server without a name gets an empty string, which keeps both arrays at two entries as
    // the reader demands.
    QTest::newRow("when available, one server named")
        << QStringList{"9.9.9.9#dns.quad9.net", "149.112.112.112"} << DnsEncryption::whenAvailable
        << QJsonArray{"9.9.9.9", "149.112.112.112"}
        << QJsonValue(QJsonObject{{"mode", "whenAvailable"}, {"serverNames", QJsonArray{"dns.quad9.net", ""}}});
    // With no name on any server, serverNames is left out rather than filled with empty strings.
    QTest::newRow("required without names") << QStringList{"1.1.1.1"} << DnsEncryption::required
                                            << QJsonArray{"1.1.1.1"} << QJsonValue(QJsonObject{{"mode", "required"}});
    // Mode none is written here although encryption is off, because the names would otherwise be
    // lost.
    QTest::newRow("names without encryption")
        << QStringList{"1.1.1.1#cloudflare-dns.com"} << DnsEncryption::none << QJsonArray{"1.1.1.1"}
        << QJsonValue(QJsonObject{{"mode", "none"}, {"serverNames", QJsonArray{"cloudflare-dns.com"}}});
    // The mark splits a text only when an address stands before it and a name after it. The first
    // entry lacks the address and the second the name, so both are filed whole. Undefined is what
    // QJsonObject::value returns for a member that does not exist.
    QTest::newRow("a text that is no address keeps its mark")
        << QStringList{"dns.google#x", "1.1.1.1#"} << DnsEncryption::none << QJsonArray{"dns.google#x", "1.1.1.1#"}
        << QJsonValue(QJsonValue::Undefined);
}

void TestAppSettings::keepsEncryptionBesideThePlainServers()
{
    QFETCH(QStringList, servers);
    QFETCH(DnsEncryption, encryption);
    QFETCH(QJsonArray, filedServers);
    QFETCH(QJsonValue, filedEncryption);

    DNSPreset written = preset("a3b2c1d0-1111-2222-3333-444455556666", "TLS", servers);
    written.encryption = encryption;
    const QJsonObject json = written.toJson();
    QCOMPARE(json.value("servers"), QJsonValue(filedServers));
    QCOMPARE(json.value("encryption"), filedEncryption);
    const auto read = DNSPreset::fromJson(json);
    QVERIFY2(read.has_value(), read.has_value() ? "" : qPrintable(read.error()));
    // Equality covers the joined servers too, so reading must put each name back behind its
    // address.
    QCOMPARE(*read, written);
}

void TestAppSettings::roundTripsVisibleServices_data()
{
    QTest::addColumn<std::optional<QSet<ServiceID>>>("visible");
    QTest::addColumn<bool>("memberWritten");

    // Leaving the member out and writing [] are the two ways the file tells absent from empty;
    // mixing them up would change what is read back.
    QTest::newRow("absent leaves the member out") << std::optional<QSet<ServiceID>>() << false;
    QTest::newRow("present and empty writes an empty array") << std::optional(QSet<ServiceID>{}) << true;
    QTest::newRow("present with members") << std::optional(QSet<ServiceID>{ServiceID("b"), ServiceID("a")}) << true;
}

void TestAppSettings::roundTripsVisibleServices()
{
    QFETCH(std::optional<QSet<ServiceID>>, visible);
    QFETCH(bool, memberWritten);
    AppSettings settings = AppSettings::seeded();
    settings.visibleServices = visible;
    // Two names are needed for the byte comparison below: QSet has no fixed order, and a set of
    // one could not show a difference.
    settings.unresolvedServiceNames = {"Wi-Fi", "Thunderbolt Bridge"};

    QCOMPARE(settings.toJson().contains("visibleServices"), memberWritten);
    // A member that is left out gives Undefined, for which isNull() is false, so this catches an
    // explicit null being written in its place.
    QVERIFY(!settings.toJson().value("visibleServices").isNull());
    QCOMPARE(*AppSettings::fromJson(settings.toJson()), settings);
    // A set written twice gives the same bytes.
    QCOMPARE(SettingsDocument::encode(settings),
             SettingsDocument::encode(*SettingsDocument::decode(SettingsDocument::encode(settings))));
}

void TestAppSettings::seededIsMadeOncePerRun()
{
    const AppSettings first = AppSettings::seeded();
    QCOMPARE(first.version, AppSettings::currentVersion);
    QCOMPARE(first.presets.size(), 2);
    QCOMPARE(first.presets[0].name, "Cloudflare");
    QCOMPARE(first.presets[0].servers, (QStringList{"1.1.1.1", "1.0.0.1"}));
    QCOMPARE(first.presets[1].name, "Router");
    QCOMPARE(first.presets[1].servers, QStringList{"192.168.88.1"});
    // Presets are matched by id when names are repaired, so the two seeded ones must not share
    // one.
    QVERIFY(first.presets[0].id != first.presets[1].id);
    QVERIFY(!first.presets[0].id.isNull());
    QVERIFY(!first.visibleServices.has_value());
    QVERIFY(!first.launchAtLogin);
    QVERIFY(first.unresolvedServiceNames.isEmpty());

    // Threads asking at once all get the very same record.
    std::vector<std::future<AppSettings>> fromThreads;
    // std::launch::async forces real threads. With the default policy a call might be put off
    // until get() and run on this thread, and nothing would be asked at once.
    for (int i = 0; i < 8; ++i)
        fromThreads.push_back(std::async(std::launch::async, [] { return AppSettings::seeded(); }));
    // get() waits for its thread. The comparison includes the preset ids, so a second record made
    // with fresh ids would fail here.
    for (auto &other : fromThreads)
        QCOMPARE(other.get(), first);
}

void TestAppSettings::equalityIsFieldByField()
{
    const AppSettings seeded = AppSettings::seeded();
    AppSettings swapped = seeded;
    // Same presets in another order: the list is ordered, so the records must differ.
    swapped.presets.swapItemsAt(0, 1);
    QVERIFY(swapped != seeded);

    AppSettings emptyVisible = seeded;
    // Seeded settings have no visibleServices, so this compares std::nullopt with an empty set.
    emptyVisible.visibleServices = QSet<ServiceID>{};
    QVERIFY(emptyVisible != seeded);

    // QSet relies on this: equal ids with different hashes could be stored twice or not be found.
    QCOMPARE(qHash(ServiceID("a")), qHash(ServiceID("a")));
    QVERIFY(ServiceID("Wi-Fi") != ServiceID("wi-fi"));
}

void TestAppSettings::repairsBlankPresetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<DNSPreset>>("fallback");
    QTest::addColumn<QString>("expected");

    // Must stay the same UUID as the one the test body gives the edited preset, or no row would
    // find its fallback.
    const char *id = "a3b2c1d0-1111-2222-3333-444455556666";
    const char *other = "0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10";
    QTest::newRow("three spaces take the fallback's name exactly, blanks included")
        << "   " << QList{preset(id, " Home ")} << " Home ";
    QTest::newRow("an empty name is blank") << "" << QList{preset(id, "Home")} << "Home";
    // Covers blanks beyond ASCII, such as the no-break space U+00A0 and the line separator U+2028,
    // so a check for plain spaces would not do.
    QTest::newRow("line breaks, tabs and Unicode spaces are blank")
        << QString::fromUtf16(u"\t\n\u000b\u000c\r\u0085\u00a0\u2003\u2028\u2029 ") << QList{preset(id, "Home")}
        << "Home";
    QTest::newRow("a name with blanks around a word is kept") << " Work " << QList{preset(id, "Home")} << " Work ";
    // Having a preset in the fallback is not enough; without one of the same id the blank name
    // stays as it was.
    QTest::newRow("no preset of that id in the fallback") << "   " << QList{preset(other, "Home")} << "   ";
    // A blank is not replaced by another blank: the result keeps the three spaces, not the
    // fallback's line break.
    QTest::newRow("a blank name in the fallback too") << "   " << QList{preset(id, "\n")} << "   ";
    // The preset with the other id is passed over although it comes first, and then First wins
    // over Second.
    QTest::newRow("the first of two fallback presets with the id wins")
        << "" << QList{preset(other, "Other"), preset(id, "First"), preset(id, "Second")} << "First";
}

void TestAppSettings::repairsBlankPresetNames()
{
    QFETCH(QString, name);
    QFETCH(QList<DNSPreset>, fallback);
    QFETCH(QString, expected);

    const QUuid id = QUuid::fromString(QLatin1StringView("a3b2c1d0-1111-2222-3333-444455556666"));
    // Differs from the fallback record below in every field, for example version 5 against 2 and
    // launchAtLogin true against false, so anything taken over besides the name would show.
    const AppSettings edited{5, {DNSPreset{id, name, {"1.1.1.1"}}}, QSet<ServiceID>{ServiceID("x")}, true, {"n"}};
    const AppSettings fallbackSettings{2, fallback, std::nullopt, false, {}};

    // The expected result is the edited record with one name changed. For rows where no repair
    // applies, the expected name equals the given one and the record must come back unchanged.
    AppSettings wanted = edited;
    wanted.presets[0].name = expected;
    QCOMPARE(edited.replacingBlankPresetNames(fallbackSettings), wanted);
}

// Runs the slots under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_AppSettings.moc"
