/*
 * Checks how presets are read from a document, merged into existing ones, held to the settings
 * size limit, and read from and written to files. Most tests draw rows from a table whose expected
 * error or failure is empty where the call should succeed. Several send presets through document()
 * and back through read(), so the two are checked against each other. settingsOfSize() builds
 * settings of an exact length, and place() prepares what readFile() or writeFile() finds at its
 * path. The file tests work in a temporary folder of their own, except for rows that name a
 * device.
 */
#include "core/PresetTransfer.h"
#include "core/SettingsDocument.h"
#include "core/SettingsStore.h"
#include "tests/core/FifoReaderRelease.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace nimbrel;

namespace {

// Three distinct, fixed IDs, so that whole expected lists can be written out. The merge test
// relies on newID not being among the existing presets.
const QUuid firstID = QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111"));
const QUuid secondID = QUuid::fromString(QStringLiteral("22222222-2222-4222-8222-222222222222"));
const QUuid newID = QUuid::fromString(QStringLiteral("33333333-3333-4333-8333-333333333333"));

// Settings whose document is exactly this many bytes long: one preset's name takes up what the rest leaves.
AppSettings settingsOfSize(qint64 bytes)
{
    AppSettings settings;
    settings.presets = {DNSPreset{firstID, QString(), {QStringLiteral("1.1.1.1")}}};
    // Measured while the name is still empty, so this counts every byte of the document except the
    // name's own characters.
    const qint64 rest = SettingsDocument::encode(settings).size();
    // An x takes one byte in the document and needs no escape, so the name closes the gap exactly:
    // with a rest of 200 bytes, a size of 1000 takes 800 of them. The size asked for must not be
    // smaller than the rest.
    settings.presets.first().name = QString(bytes - rest, u'x');
    return settings;
}

// What stands at the path that a presets file is read from or written to.
enum class Thing { nothing, file, linkToFile, folder, fifo };

// Puts `thing` at `path`: a file holds `bytes` ("x" repeated), a link leads to such a file beside it.
bool place(Thing thing, const QString &path, qint64 bytes)
{
    // A short write counts as a failure. The file closes when the lambda returns, so its bytes are
    // flushed before the code under test looks at the path.
    const auto writeFile = [bytes](const QString &at) {
        QFile file(at);
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'x')) == bytes;
    };
    switch (thing) {
    case Thing::nothing:
        return true;
    case Thing::file:
        return writeFile(path);
    case Thing::linkToFile:
        // The target has to hold its bytes before the link is of use, and QFile::link() takes the
        // target first and the link's own name second. The test for writing looks for the target
        // under the same ".target" suffix.
        return writeFile(path + QStringLiteral(".target")) && QFile::link(path + QStringLiteral(".target"), path);
    case Thing::folder:
        return QDir().mkdir(path);
    case Thing::fifo:
        return true; // made by the test, which keeps it from hanging a reader
    }
    // Each enumerator returns in the switch, so only a value outside the enumeration gets here. It
    // fails the test's QVERIFY.
    return false;
}

} // namespace

// Qt Test runs every private slot as a test, apart from those ending in _data: such a slot fills
// the table for the test of the same name, which then runs once per row. A new table must keep
// that naming, or its test finds no columns to fetch.
class TestPresetTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readKeepsThePresetLimits_data();
    void readKeepsThePresetLimits();
    void readChecksEachServerAndItsName_data();
    void readChecksEachServerAndItsName();
    void readTakesHandWrittenFiles_data();
    void readTakesHandWrittenFiles();
    void mergingUpdatesTheFirstOfARepeatedId();
    void settingsMustFitTheSettingsFile();
    void readFileTakesAtMostTheSettingsLimit_data();
    void readFileTakesAtMostTheSettingsLimit();
    void writeFileReplacesOnlyARegularFile_data();
    void writeFileReplacesOnlyARegularFile();
};

// Rows on both sides of each limit: 200 characters and 16 servers still read, 201 characters or 17
// servers do not. The errors say presets[1] because indexes start at 0 and the test puts a good
// preset in front.
void TestPresetTransfer::readKeepsThePresetLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("servers");
    QTest::addColumn<QString>("error"); // empty: read

    QTest::newRow("a name of 200 characters and 16 servers") << QString(200, u'n') << qsizetype(16) << QString();
    QTest::newRow("17 servers") << "Many" << qsizetype(17) << "presets[1].servers: more than 16 servers";
    QTest::newRow("a name of 201 characters")
        << QString(201, u'n') << qsizetype(1) << "presets[1].name: more than 200 characters";
    // read() hands the blank name back unchanged; it is merging() that replaces a blank name.
    QTest::newRow("a blank name still reads: it keeps the old name") << " " << qsizetype(1) << QString();
}

void TestPresetTransfer::readKeepsThePresetLimits()
{
    QFETCH(QString, name);
    QFETCH(qsizetype, servers);
    QFETCH(QString, error);

    QStringList addresses;
    for (qsizetype i = 1; i <= servers; ++i)
        addresses.append(QStringLiteral("10.0.0.%1").arg(i));
    // The valid preset in front shows that one bad preset makes the whole read fail, and that the
    // error names the right index.
    const QList<DNSPreset> presets{DNSPreset{firstID, "Good", {"9.9.9.9"}}, DNSPreset{newID, name, addresses}};
    const auto read = PresetTransfer::read(PresetTransfer::document(presets));
    if (error.isEmpty()) {
        QCOMPARE(read, presets);
    } else {
        // Has to come before error(), which has a value only after a failure. QVERIFY leaves the
        // test when it does not hold.
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }
}

// A server is written here as address#name, but a bad name is reported under
// encryption.serverNames and a bad address under servers. Both use the server's own position: the
// first server of the "dns example" row has no name, yet the second one's name is still at
// serverNames[1].
void TestPresetTransfer::readChecksEachServerAndItsName_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QString>("error"); // empty: read

    QTest::newRow("named servers, IPv4 and IPv6")
        << QStringList{"1.1.1.1#cloudflare-dns.com", "2606:4700:4700::1111#cloudflare-dns.com"} << QString();
    QTest::newRow("a host name for an address")
        << QStringList{"1.1.1.1", "dns.google"} << "presets[0].servers[1]: \"dns.google\" is not an IP address";
    QTest::newRow("a name that is no host name")
        << QStringList{"1.1.1.1", "1.0.0.1#dns example"}
        << "presets[0].encryption.serverNames[1]: \"dns example\" is not a host name";
    QTest::newRow("a port with the name")
        << QStringList{"1.1.1.1#dns.example:853"}
        << "presets[0].encryption.serverNames[0]: \"dns.example:853\" is not a host name";
}

void TestPresetTransfer::readChecksEachServerAndItsName()
{
    QFETCH(QStringList, servers);
    QFETCH(QString, error);

    DNSPreset preset{firstID, "TLS", servers, DnsEncryption::required};
    const auto read = PresetTransfer::read(PresetTransfer::document({preset}));
    if (error.isEmpty()) {
        // The names must come back joined to their addresses, in the same order and with the same
        // encryption setting.
        QCOMPARE(read, QList<DNSPreset>{preset});
    } else {
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }
}

// Documents as a person might type them, given as raw bytes, since document() would not produce
// such gaps and slips. Rows that expect an error leave names and servers empty, as the test
// returns before it compares them.
void TestPresetTransfer::readTakesHandWrittenFiles_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QStringList>>("servers");

    QTest::newRow("an empty file") << QByteArray() << "the file is empty" << QStringList() << QList<QStringList>();
    QTest::newRow("only blanks") << QByteArray(" \n\t\n") << "the file is empty" << QStringList()
                                 << QList<QStringList>();
    QTest::newRow("no presets member") << QByteArray(R"({"presents": []})") << "presets: missing" << QStringList()
                                       << QList<QStringList>();
    QTest::newRow("presets not a list") << QByteArray(R"({"presets": {"name": "Office"}})") << "presets: not an array"
                                        << QStringList() << QList<QStringList>();
    // A missing id and an id of null are treated alike.
    QTest::newRow("no ids: each gets a new one")
        << QByteArray(R"({"presets": [{"name": "Office", "servers": ["10.0.0.1"]},
                                      {"name": "Lab", "id": null, "servers": ["10.0.0.2"]}]})")
        << QString() << QStringList{"Office", "Lab"} << QList<QStringList>{{"10.0.0.1"}, {"10.0.0.2"}};
    QTest::newRow("no name: read as a blank one") << QByteArray(R"({"presets": [{"servers": ["10.0.0.1"]}]})")
                                                  << QString() << QStringList{""} << QList<QStringList>{{"10.0.0.1"}};
    // The \n stands inside a raw string, so it is a JSON escape and becomes a line break when the
    // document is parsed. The blank in front and the blank and line break behind are all removed.
    QTest::newRow("blanks around servers")
        << QByteArray(R"({"presets": [{"name": "Office", "servers": [" 10.0.0.1", "2001:db8::1 \n"]}]})") << QString()
        << QStringList{"Office"} << QList<QStringList>{{"10.0.0.1", "2001:db8::1"}};
    // An entry is not split at a comma; the whole text is taken as one address and quoted in the
    // error.
    QTest::newRow("two servers on one line")
        << QByteArray(R"({"presets": [{"name": "Office", "servers": ["10.87.1.10, 8.8.8.8"]}]})")
        << "presets[0].servers[0]: \"10.87.1.10, 8.8.8.8\" is not an IP address" << QStringList()
        << QList<QStringList>();
    // Only an absent or null id is replaced. Text that is no UUID is refused, so that a mistyped
    // id does not quietly turn into a new preset.
    QTest::newRow("a wrong id is still wrong")
        << QByteArray(R"({"presets": [{"id": "office", "name": "Office", "servers": ["10.0.0.1"]}]})")
        << "presets[0].id: not a UUID" << QStringList() << QList<QStringList>();
}

void TestPresetTransfer::readTakesHandWrittenFiles()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, error);
    QFETCH(QStringList, names);
    QFETCH(QList<QStringList>, servers);

    const auto read = PresetTransfer::read(document);
    if (!error.isEmpty()) {
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
        return;
    }
    QVERIFY2(read, qPrintable(read.error()));
    QStringList readNames;
    QList<QStringList> readServers;
    // New ids cannot be predicted, so the test checks what must hold for them: none is null, and
    // the set is as large as the list, which means that no two are equal.
    QSet<QUuid> ids;
    for (const DNSPreset &preset : *read) {
        readNames.append(preset.name);
        readServers.append(preset.servers);
        QVERIFY(!preset.id.isNull());
        ids.insert(preset.id);
    }
    QCOMPARE(readNames, names);
    QCOMPARE(readServers, servers);
    QCOMPARE(ids.size(), read->size());
}

// Covers each way a preset can merge. The blank name for firstID keeps "A" and changes just the
// servers, "Bee" replaces "B", and the later "A again" stays as it was. The preset with newID
// comes first in the import but is added at the end, and its blank name becomes "New Preset".
void TestPresetTransfer::mergingUpdatesTheFirstOfARepeatedId()
{
    // A hand-edited settings file may hold an id twice; the first is the one an import updates.
    const QList<DNSPreset> existing{DNSPreset{firstID, "A", {"1.1.1.1"}}, DNSPreset{secondID, "B", {"2.2.2.2"}},
                                    DNSPreset{firstID, "A again", {"3.3.3.3"}}};
    const QList<DNSPreset> imported{DNSPreset{newID, "", {"4.4.4.4"}}, DNSPreset{firstID, "", {"5.5.5.5"}},
                                    DNSPreset{secondID, "Bee", {"6.6.6.6"}}};
    QCOMPARE(
        PresetTransfer::merging(existing, imported),
        (QList<DNSPreset>{DNSPreset{firstID, "A", {"5.5.5.5"}}, DNSPreset{secondID, "Bee", {"6.6.6.6"}},
                          DNSPreset{firstID, "A again", {"3.3.3.3"}}, DNSPreset{newID, "New Preset", {"4.4.4.4"}}}));
}

void TestPresetTransfer::settingsMustFitTheSettingsFile()
{
    const AppSettings atTheLimit = settingsOfSize(SettingsStore::maxDocumentBytes);
    // Proves that the helper hits the size exactly; otherwise the two checks of sizeError() would
    // not be testing the boundary.
    QCOMPARE(SettingsDocument::encode(atTheLimit).size(), SettingsStore::maxDocumentBytes);
    QCOMPARE(PresetTransfer::sizeError(atTheLimit), std::nullopt);

    // One byte more is already too much, so the limit itself is the largest size allowed.
    const AppSettings beyond = settingsOfSize(SettingsStore::maxDocumentBytes + 1);
    QCOMPARE(PresetTransfer::sizeError(beyond),
             std::optional<QString>(QStringLiteral("would make the settings larger than 1 MiB")));
}

// Rows differ in what is at the path, in whether only regular files are accepted, and in the
// expected failure, where an empty optional means that the read succeeds. A link to a regular file
// passes as one.
void TestPresetTransfer::readFileTakesAtMostTheSettingsLimit_data()
{
    QTest::addColumn<Thing>("thing");
    QTest::addColumn<QString>("device"); // read instead of a path in the test's folder, where not empty
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("regularOnly");
    QTest::addColumn<std::optional<PresetTransfer::FileFailure::Kind>>("failure");
    QTest::addColumn<QString>("reason"); // checked where not empty

    using Kind = PresetTransfer::FileFailure::Kind;
    const qint64 limit = SettingsStore::maxDocumentBytes;
    QTest::newRow("a file as large as the settings may be")
        << Thing::file << QString() << limit << true << std::optional<Kind>() << QString();
    QTest::newRow("a file one byte larger")
        << Thing::file << QString() << limit + 1 << true << std::optional<Kind>(Kind::tooLarge) << QString();
    // An empty file is no failure at this level: readFile() returns no bytes, and read() then
    // reports that the file is empty.
    QTest::newRow("an empty file: the reading of its presets says so")
        << Thing::file << QString() << qint64(0) << true << std::optional<Kind>() << QString();
    QTest::newRow("a link to a file") << Thing::linkToFile << QString() << qint64(10) << true << std::optional<Kind>()
                                      << QString();
    QTest::newRow("nothing there") << Thing::nothing << QString() << qint64(0) << false
                                   << std::optional<Kind>(Kind::unreadable) << QString();
    QTest::newRow("nothing there, regular files only")
        << Thing::nothing << QString() << qint64(0) << true << std::optional<Kind>(Kind::unreadable) << QString();
    QTest::newRow("a folder, regular files only") << Thing::folder << QString() << qint64(0) << true
                                                  << std::optional<Kind>(Kind::unreadable) << "not a regular file";
    QTest::newRow("a FIFO, regular files only: never opened")
        << Thing::fifo << QString() << qint64(0) << true << std::optional<Kind>(Kind::unreadable)
        << "not a regular file";
    // The device never reaches an end, so the read must stop by itself once it has passed the
    // limit. A check of the size beforehand would not catch this.
    QTest::newRow("an endless device, any file: read up to the limit")
        << Thing::nothing << "/dev/zero" << qint64(0) << false << std::optional<Kind>(Kind::tooLarge) << QString();
    QTest::newRow("a device, regular files only") << Thing::nothing << "/dev/null" << qint64(0) << true
                                                  << std::optional<Kind>(Kind::unreadable) << "not a regular file";
}

void TestPresetTransfer::readFileTakesAtMostTheSettingsLimit()
{
    QFETCH(Thing, thing);
    QFETCH(QString, device);
    QFETCH(qint64, bytes);
    QFETCH(bool, regularOnly);
    QFETCH(std::optional<PresetTransfer::FileFailure::Kind>, failure);
    QFETCH(QString, reason);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A device row uses Thing::nothing, so place() leaves the device itself alone.
    const QString path = device.isEmpty() ? dir.filePath(QStringLiteral("presets.json")) : device;
    QVERIFY(place(thing, path, bytes));
    // Declared after the folder and therefore destroyed before it, so the FIFO's helper is
    // finished by the time the folder is removed.
    std::optional<test::FifoReaderRelease> fifo;
    if (thing == Thing::fifo) {
        fifo.emplace(path);
        QVERIFY(fifo->made());
    }

    const auto read = PresetTransfer::readFile(path, regularOnly ? PresetTransfer::Opening::regularFileOnly
                                                                 : PresetTransfer::Opening::anyFile);
    // Checked before the result, because refusing a FIFO is not enough: opening one for reading
    // can block until a writer appears, so its type must be found out without opening it.
    if (fifo)
        QVERIFY(!fifo->opened());
    if (!failure) {
        // The reason is asked for only after a failed read, as a successful one has no error to
        // give.
        QVERIFY2(read, read ? "" : qPrintable(read.error().reason));
        QCOMPARE(*read, QByteArray(bytes, 'x'));
        return;
    }
    QVERIFY(!read);
    QCOMPARE(read.error().kind, *failure);
    // An unreadable file must come with some reason even where the row does not fix the wording.
    // For a file that is too large, the kind alone is checked.
    if (*failure == PresetTransfer::FileFailure::Kind::unreadable)
        QVERIFY(!read.error().reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(read.error().reason, reason);
}

void TestPresetTransfer::writeFileReplacesOnlyARegularFile_data()
{
    QTest::addColumn<Thing>("thing");
    QTest::addColumn<bool>("written");

    QTest::newRow("nothing there") << Thing::nothing << true;
    QTest::newRow("a regular file") << Thing::file << true;
    QTest::newRow("a link: neither it nor where it leads changes") << Thing::linkToFile << false;
    QTest::newRow("a folder") << Thing::folder << false;
}

void TestPresetTransfer::writeFileReplacesOnlyARegularFile()
{
    QFETCH(Thing, thing);
    QFETCH(bool, written);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("presets.json"));
    // The ten x bytes are no valid presets document, so old content cannot be mistaken for what
    // writeFile() writes.
    QVERIFY(place(thing, path, 10));
    // The blank name and the IPv6 address must survive the round trip as well.
    const QList<DNSPreset> presets{DNSPreset{firstID, "Office", {"10.0.0.1"}}, DNSPreset{secondID, "", {"::1"}}};

    const auto result = PresetTransfer::writeFile(path, presets);
    QCOMPARE(bool(result), written);
    if (written) {
        const auto back = PresetTransfer::readFile(path, PresetTransfer::Opening::regularFileOnly);
        QVERIFY(back);
        // Compares the bytes first, then the presets read from them. Equal bytes show that nothing
        // of the old file is left over.
        QCOMPARE(*back, PresetTransfer::document(presets));
        const auto read = PresetTransfer::read(*back);
        QVERIFY(read);
        QCOMPARE(*read, presets);
        return;
    }
    QVERIFY(!result.error().isEmpty());
    const QFileInfo info(path);
    // A refused write must leave the path as it was: the link is still a link and the folder still
    // a folder.
    QCOMPARE(info.isSymLink(), thing == Thing::linkToFile);
    QCOMPARE(info.isDir(), thing == Thing::folder);
    // Writing through the link would leave the link intact but change its target, so the target's
    // bytes are checked too.
    if (thing == Thing::linkToFile) {
        QFile target(path + QStringLiteral(".target"));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray(10, 'x'));
    }
}

// Runs the tests with a QCoreApplication and no GUI. The .moc include below is needed because the
// Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestPresetTransfer)
#include "tst_PresetTransfer.moc"
