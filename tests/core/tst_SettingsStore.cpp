/*
 * Drives SettingsStore against real files in a fresh temporary root and checks both what it
 * returns and what it leaves on disk. Most tests put something at a name, take a snapshot of the
 * whole root, load or save, and compare a second snapshot with the first or with an edited copy of
 * it. Loads are tried with and without a name resolver, since only a load with one upgrades or
 * resolves. ResolverSpy records what the store asks. The last test kills a separate saving process
 * again and again to check that a save is all or nothing.
 */
#include "core/SettingsDocument.h"
#include "core/SettingsStore.h"
#include "tests/core/FifoReaderRelease.h"
#include "tests/core/NumberedSettings.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/OpenRefusals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace nimbrel;
using namespace nimbrel::test;

namespace nimbrel {

// Lets QCOMPARE show the two records as documents when they differ.
[[maybe_unused]] static char *toString(const AppSettings &settings)
{
    // QTest releases the returned text with delete[], which is how memory from qstrdup has to be
    // released.
    return qstrdup(SettingsDocument::encode(settings).constData());
}

} // namespace nimbrel

namespace {

using Names = QHash<QString, ServiceID>;
using Snapshot = FolderSnapshot;

const QString documentName = QStringLiteral("settings.json");
const QString backupName = QStringLiteral("settings.json.v1");

// The same preset as quad9 below, as text. document() writes this one and settings() expects the
// other, so the two must change together.
const QByteArray quad9Json = R"({"id":"0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10","name":"Quad9","servers":["9.9.9.9"]})";
const DNSPreset quad9{QUuid::fromString(QLatin1StringView("0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10")),
                      QStringLiteral("Quad9"),
                      {QStringLiteral("9.9.9.9")}};

const ServiceID wifi(QStringLiteral("7B2C3D4E-0000-4000-8000-00000000A1F1"));
const ServiceID ethernet(QStringLiteral("7B2C3D4E-0000-4000-8000-00000000E7E7"));

// Written compactly on purpose: the store writes indented JSON, so any rewrite shows in the bytes.
QByteArray document(const QByteArray &members)
{
    // The members go in as raw text, so a row can leave out the version or give it an odd value.
    // Without members the comma is left out too, which keeps the JSON valid: document("") ends in
    // "]}".
    return R"({"presets":[)" + quad9Json + "]" + (members.isEmpty() ? "" : "," + members) + "}";
}

AppSettings settings(qint64 version, std::optional<QSet<ServiceID>> visible, bool launchAtLogin,
                     QSet<QString> unresolved)
{
    // The record that document() should decode to: always the one preset quad9, with the other
    // members as given.
    return AppSettings{version, {quad9}, std::move(visible), launchAtLogin, std::move(unresolved)};
}

// The error of a result for a failure message; QVERIFY2 builds its message even when the check passes.
template <typename T> QString errorOf(const std::expected<T, QString> &result)
{
    // Calling error() on a result that holds a value is undefined, so the check has to come first.
    return result ? QString() : result.error();
}

// A record of many ordinary presets whose document is exactly this long: names of a few more letters (one byte
// each) make up the last bytes.
AppSettings recordOfSize(qsizetype bytes)
{
    // The target must be larger than this record with two fillers. For a smaller one nothing more
    // is added and the result comes out too long.
    AppSettings record = NumberedSettings::record(2);
    auto size = [&record] { return SettingsDocument::encode(record).size(); };
    auto addPresets = [&record](qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            record.presets.append(
                DNSPreset{QUuid::createUuid(), QStringLiteral("Filler"), {QStringLiteral("9.9.9.9")}});
    };
    // One filler goes in before measuring, so that the growth measured for the second includes the
    // comma between two presets.
    addPresets(1);
    const qsizetype before = size();
    addPresets(1);
    const qsizetype perPreset = size() - before;
    // The division rounds down, which leaves less than one preset to fill. If a preset took 150
    // bytes and 400 were missing, two would be added and 100 bytes would remain.
    addPresets((bytes - size()) / perPreset);
    qsizetype missing = bytes - size();
    // The rest is spread over the names from the last preset backwards, at most 20 letters each:
    // 100 bytes lengthen five names. An exact fit skips the loop.
    for (qsizetype i = record.presets.size() - 1; missing > 0; --i) {
        const qsizetype letters = std::min<qsizetype>(missing, 20);
        record.presets[i].name += QString(letters, u'x');
        missing -= letters;
    }
    return record;
}

// A name resolver that answers from a fixed table and records what it was asked.
struct ResolverSpy
{
    Names known;
    QList<QStringList> calls;

    SettingsStore::NameResolver resolver()
    {
        // The lambda works through this, so the spy must outlive the resolver, and a change to
        // known counts for later calls too.
        return [this](const QStringList &names) {
            calls.append(names);
            return known;
        };
    }
    QSet<QString> askedNames(qsizetype call = 0) const
    {
        // A set, because the order in which the store asks for names is not part of what is
        // tested. The call must have happened: at() does not accept an index past the end.
        return QSet<QString>(calls.at(call).cbegin(), calls.at(call).cend());
    }
};

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before each test function and again before each row of its data, so no row
    // sees another's files.
    void init();

    void defaultDirectoryFollowsXdgConfigHome();
    void loadWithoutDocumentTouchesNothing_data();
    void loadWithoutDocumentTouchesNothing();
    void unusableDocumentIsMovedAside_data();
    void unusableDocumentIsMovedAside();
    void unreadableDocumentStaysInPlace_data();
    void unreadableDocumentStaysInPlace();
    void movedAsideToFirstFreeName_data();
    void movedAsideToFirstFreeName();
    void currentDocumentIsReturnedAsItIs_data();
    void currentDocumentIsReturnedAsItIs();
    void plainLoadNeverUpgradesOrResolves();
    void upgradesOlderDocument_data();
    void upgradesOlderDocument();
    void existingBackupIsLeftAlone();
    void upgradeWaitsForUsableBackup_data();
    void upgradeWaitsForUsableBackup();
    void upgradeWhoseSaveFailsIsRetried();
    void resolvesPendingNames_data();
    void resolvesPendingNames();
    void failedSaveKeepsNamesPending();
    void saveCreatesFolderAndSortsKeys();
    void saveWritesExactlyTheRecord_data();
    void saveWritesExactlyTheRecord();
    void saveFailuresSayWhatWhereAndWhy_data();
    void saveFailuresSayWhatWhereAndWhy();
    void saveRefusesAnythingButARegularFile_data();
    void saveRefusesAnythingButARegularFile();
    void saveOverTheSizeLimitChangesNothing_data();
    void saveOverTheSizeLimitChangesNothing();
    void saveRemovesOnlyItsOwnLeftovers_data();
    void saveRemovesOnlyItsOwnLeftovers();
    void killedSaveLeavesOldOrNewDocument();

private:
    QString rootPath(const QString &relative) const { return QDir(m_root->path()).filePath(relative); }
    // The store's folder, below the temporary root so that tests can also place things around it.
    QString storeDirectory() const { return rootPath(QStringLiteral("config/Nimbrel")); }
    QString storePath(const QString &name) const { return QDir(storeDirectory()).filePath(name); }
    void put(const QString &name, const QByteArray &bytes) const;
    QByteArray contents(const QString &name) const;
    bool somethingAt(const QString &name) const;
    Snapshot snapshot() const;
    // Puts a thing of this kind at the name: "file", "folder", "link" (to a document beside it), "dangling link",
    // "fifo", "socket" or "device" (one like /dev/null). Skips the row when the system does not allow it.
    void make(const QString &kind, const QString &name);

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestSettingsStore::init()
{
    // The store never says anything, not even a warning.
    QTest::failOnWarning(QRegularExpression());
    // Replacing the pointer deletes the previous temporary root with all that is in it.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

// A failed check in a helper like this one returns from the helper only. The test is marked as
// failed, but its function goes on after the call.
void TestSettingsStore::put(const QString &name, const QByteArray &bytes) const
{
    const QString path = storePath(name);
    // The name may contain a folder: "settings.json/inside" makes settings.json a folder with one
    // file in it.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestSettingsStore::contents(const QString &name) const
{
    QFile file(storePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

bool TestSettingsStore::somethingAt(const QString &name) const
{
    const QFileInfo info(storePath(name));
    // exists() follows a link and is false when its target is missing; isSymLink() catches that
    // case.
    return info.exists() || info.isSymLink();
}

Snapshot TestSettingsStore::snapshot() const
{
    // Taken from the temporary root, not from the store's folder, so that a stray file beside or
    // above that folder shows as well.
    return snapshotOf(m_root->path());
}

void TestSettingsStore::make(const QString &kind, const QString &name)
{
    QVERIFY(QDir().mkpath(storeDirectory()));
    const QByteArray path = QFile::encodeName(storePath(name));
    if (kind == QLatin1StringView("file")) {
        put(name, document(R"("version":2)"));
    } else if (kind == QLatin1StringView("folder")) {
        // The folder is not empty, so a snapshot also tells whether its contents survived.
        put(name + QStringLiteral("/inside"), "kept");
    } else if (kind == QLatin1StringView("link")) {
        // This kind makes two entries: the document that is linked to, and the link. The link's
        // target is relative, so it is looked up in the link's own folder.
        put(QStringLiteral("linked.json"), document(R"("version":2)"));
        QVERIFY(QFile::link(QStringLiteral("linked.json"), storePath(name)));
    } else if (kind == QLatin1StringView("dangling link")) {
        QVERIFY(QFile::link(QStringLiteral("nowhere.json"), storePath(name)));
    } else if (kind == QLatin1StringView("fifo")) {
        QVERIFY(::mkfifo(path.constData(), 0644) == 0);
    } else if (kind == QLatin1StringView("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The equal case is refused too, because the path needs one more byte for its closing
        // zero. That zero comes from the initialised address, as only the path's own bytes are
        // copied.
        if (size_t(path.size()) >= sizeof address.sun_path)
            QSKIP("the folder's path is too long for a socket's address");
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        // Binding is what creates the socket's name in the folder. Closing the descriptor does not
        // remove it, so the socket stays there with nobody listening.
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        // Checked only after the close, so that a failed bind does not leave the descriptor open.
        QVERIFY(bound);
    } else if (kind == QLatin1StringView("device")) {
        // 1 and 3 are the numbers of /dev/null on Linux. Making a device node usually takes root's
        // rights.
        if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("this system does not let the test make a device node");
    } else {
        // A misspelt kind in a row fails here instead of testing an empty place.
        QFAIL(qPrintable(QStringLiteral("unknown kind %1").arg(kind)));
    }
}

void TestSettingsStore::defaultDirectoryFollowsXdgConfigHome()
{
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty value both for an unset variable and for an empty one, so this has to
    // be remembered separately to restore the right one.
    const bool hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QString configHome = rootPath(QStringLiteral("xdg-config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));

    const QString directory = SettingsStore::defaultDirectory();
    const SettingsStore store(directory);

    // Restored before the first check: a failed QCOMPARE leaves the function at once and would
    // pass the changed variable on to the tests that follow.
    if (hadPrevious)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(directory, configHome + QStringLiteral("/Nimbrel"));
    QCOMPARE(store.directory(), directory);
    // Neither asking for the directory nor constructing a store creates anything on disk.
    QVERIFY(snapshot().isEmpty());
}

void TestSettingsStore::loadWithoutDocumentTouchesNothing_data()
{
    QTest::addColumn<QString>("directory");
    // Paths below the temporary root. A trailing "/" makes a folder, anything else a file with a
    // few bytes in it.
    QTest::addColumn<QStringList>("filesAround");

    const QString folder = QStringLiteral("config/Nimbrel");
    QTest::newRow("no folder and no file") << folder << QStringList{};
    QTest::newRow("an empty folder") << folder << QStringList{QStringLiteral("config/Nimbrel/")};
    // The store must not fall back on either of these files when the document itself is absent.
    QTest::newRow("only the backup and a moved-aside file")
        << folder
        << QStringList{QStringLiteral("config/Nimbrel/settings.json.v1"),
                       QStringLiteral("config/Nimbrel/settings.json.corrupt")};
    // Reading fails with "not a directory", so the store tries to move the file aside; that fails too and
    // is let go.
    QTest::newRow("a file where the folder should be") << folder << QStringList{QStringLiteral("config/Nimbrel")};
    QTest::newRow("a file above the folder") << folder << QStringList{QStringLiteral("config")};
}

void TestSettingsStore::loadWithoutDocumentTouchesNothing()
{
    QFETCH(QString, directory);
    QFETCH(QStringList, filesAround);

    for (const QString &entry : std::as_const(filesAround)) {
        const QString path = rootPath(entry);
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left alone");
    }
    const Snapshot before = snapshot();
    const SettingsStore store(rootPath(directory));
    ResolverSpy spy;

    // Loaded without and with a resolver, as the second way is the one that could write. There are
    // no names in the defaults, so the resolver must not be called.
    QCOMPARE(store.load(), AppSettings::seeded());
    QCOMPARE(store.load(spy.resolver()), AppSettings::seeded());
    QCOMPARE(spy.calls.size(), 0);
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::unusableDocumentIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("text that is not JSON") << QByteArray("not json");
    QTest::newRow("an empty file") << QByteArray();
    // The two leading bytes cannot occur in UTF-8, although the rest is a well-formed document.
    QTest::newRow("bytes that are not UTF-8") << QByteArray("\xff\xfe{\"presets\":[]}");
    QTest::newRow("JSON that is not an object") << QByteArray(R"([{"presets": []}])");
    QTest::newRow("a document without presets") << QByteArray(R"({"version": 2})");
    // The preset has an id and a name but no "servers", and that is enough to make the whole
    // document unusable.
    QTest::newRow("a preset without servers")
        << QByteArray(R"({"presets": [{"id": "0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10", "name": "A"}]})");
    // A valid document, one byte over the limit: a file this large is never read into memory.
    const QByteArray valid = document(R"("version":2)");
    // Spaces after the closing brace are allowed in JSON, so the length is the only thing wrong.
    // The padding is computed to end at maxDocumentBytes + 1.
    QTest::newRow("a valid document larger than 1 MiB")
        << valid + QByteArray(SettingsStore::maxDocumentBytes + 1 - valid.size(), ' ');
}

void TestSettingsStore::unusableDocumentIsMovedAside()
{
    QFETCH(QByteArray, bytes);

    put(documentName, bytes);
    const SettingsStore store(storeDirectory());
    ResolverSpy spy;

    const SettingsStore::Loaded loaded = store.loadReporting(spy.resolver());
    QCOMPARE(loaded.settings, AppSettings::seeded());
    // Empty here: this reason is given when a document stays in its place, and movedAside when it
    // does not.
    QCOMPARE(loaded.defaultsReason, std::nullopt);
    QCOMPARE(spy.calls.size(), 0);
    QVERIFY(!somethingAt(documentName));
    // Byte for byte what was there, so that a user can still repair the file by hand.
    QCOMPARE(contents(QStringLiteral("settings.json.corrupt")), bytes);
    // Said, with both paths, so that the presets do not just vanish.
    QVERIFY(loaded.movedAside);
    QVERIFY2(loaded.movedAside->contains(u'"' + storePath(documentName) + u'"') &&
                 loaded.movedAside->contains(u'"' + storePath(QStringLiteral("settings.json.corrupt")) + u'"'),
             qPrintable(*loaded.movedAside));

    // The document is now absent: the next load finds nothing, moves nothing and says nothing.
    const Snapshot afterFirst = snapshot();
    const SettingsStore::Loaded again = store.loadReporting();
    QCOMPARE(again.settings, AppSettings::seeded());
    QCOMPARE(again.movedAside, std::nullopt);
    QCOMPARE(snapshot(), afterFirst);
}

void TestSettingsStore::unreadableDocumentStaysInPlace_data()
{
    // What stands at settings.json (see make()), or a document that the system refuses to open now: "unreadable"
    // (by this user) or "no descriptors" (too many open files).
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // Starts with the closing quote of the path. The test puts the opening quote and the path in
    // front, which gives the full sentence.
    const QString notRegular = QStringLiteral("\" is %1, not a regular file; it was left as it is");
    QTest::newRow("a FIFO, never opened") << QStringLiteral("fifo") << notRegular.arg("a named pipe (FIFO)");
    QTest::newRow("a folder, not moved aside") << QStringLiteral("folder") << notRegular.arg("a folder");
    QTest::newRow("a socket") << QStringLiteral("socket") << notRegular.arg("a socket");
    QTest::newRow("a device like /dev/null") << QStringLiteral("device") << notRegular.arg("a device");
    QTest::newRow("a link to a valid document") << QStringLiteral("link") << notRegular.arg("a symbolic link");
    QTest::newRow("a link that leads nowhere") << QStringLiteral("dangling link") << notRegular.arg("a symbolic link");
    QTest::newRow("a document this user may not read")
        << QStringLiteral("unreadable")
        << QStringLiteral("\" could not be read (Permission denied); it was left as it is");
    QTest::newRow("no file descriptor left")
        << QStringLiteral("no descriptors")
        << QStringLiteral("\" could not be read (Too many open files); it was left as it is");
}

void TestSettingsStore::unreadableDocumentStaysInPlace()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const SettingsStore store(storeDirectory());
    const QString expectedReason = u'"' + store.documentPath() + reason;
    std::unique_ptr<FifoReaderRelease> fifo;
    if (kind == QLatin1StringView("fifo")) {
        QVERIFY(QDir().mkpath(storeDirectory()));
        // Made by the helper and not by make(), because the helper can tell afterwards whether the
        // FIFO was opened.
        fifo = std::make_unique<FifoReaderRelease>(storePath(documentName));
        QVERIFY(fifo->made());
    } else if (kind == QLatin1StringView("unreadable")) {
        // In a folder of its own that it could move the document out of, as a store must not.
        put(documentName, document(R"("version":2)"));
        // An empty set of permissions takes away reading and writing for the owner too.
        QVERIFY(QFile::setPermissions(storePath(documentName), {}));
        // QTemporaryDir makes its folder for its owner alone. The other user needs to pass through
        // the folders above the store, or the load would fail for a different reason.
        for (const QString &folder : {m_root->path(), rootPath(QStringLiteral("config"))})
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        // As owner of the folder, that user may rename what is in it, so a document left in place
        // was left by choice. The group id -1 means no change.
        QVERIFY(::chown(QFile::encodeName(storeDirectory()).constData(), ActingAsNobody::userId(), gid_t(-1)) == 0);
    } else if (kind == QLatin1StringView("no descriptors")) {
        put(documentName, document(R"("version":2)"));
    } else {
        make(kind, documentName);
    }
    // Taken after the permissions are set and before the guards below, so both snapshots are read
    // with the test's own rights and descriptors.
    const Snapshot before = snapshot();
    ResolverSpy spy;

    std::optional<SettingsStore::Loaded> plain;
    std::optional<SettingsStore::Loaded> resolving;
    AppSettings loaded;
    {
        // Optional, so that only the guard a row needs is set up. Both end with this block, before
        // the checks that read files again.
        std::optional<ActingAsNobody> nobody;
        std::optional<DescriptorsExhausted> exhausted;
        if (kind == QLatin1StringView("unreadable")) {
            nobody.emplace();
            // Without these two checks a guard that did not take hold would let the load succeed,
            // and the failure would point at the store.
            QVERIFY(nobody->ready());
        }
        if (kind == QLatin1StringView("no descriptors")) {
            exhausted.emplace();
            QVERIFY(exhausted->active());
        }
        // All three ways to load run under the same conditions; the checks come after the block.
        plain = store.loadReporting();
        resolving = store.loadReporting(spy.resolver());
        loaded = store.load();
    }

    QCOMPARE(loaded, AppSettings::seeded());
    for (const auto &reported : {*plain, *resolving}) {
        QCOMPARE(reported.settings, AppSettings::seeded());
        QCOMPARE(reported.defaultsReason.value_or(QStringLiteral("<none>")), expectedReason);
    }
    QCOMPARE(spy.calls.size(), 0);
    // Nothing moved aside, replaced or added, whatever stood at the document's name.
    QCOMPARE(snapshot(), before);
    if (fifo)
        QVERIFY2(!fifo->opened(), "the FIFO was opened, and the load waited for a writer");
}

void TestSettingsStore::movedAsideToFirstFreeName_data()
{
    // Names already taken: a trailing "/" makes a folder, a trailing "@" a link that leads nowhere.
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");

    const QString corrupt = QStringLiteral("settings.json.corrupt");
    // numbered(2) is "settings.json.corrupt.2". The counter starts at 2, since the name without a
    // number counts as the first.
    auto numbered = [&](int n) { return corrupt + u'.' + QString::number(n); };
    QTest::newRow("nothing moved aside yet") << QStringList{} << corrupt;
    QTest::newRow("the unnumbered name taken") << QStringList{corrupt} << numbered(2);
    QTest::newRow("two names taken") << QStringList{corrupt, numbered(2)} << numbered(3);
    // The lowest free number is taken, not the one after the highest.
    QTest::newRow("a gap at 2 is filled first") << QStringList{corrupt, numbered(3)} << numbered(2);
    QTest::newRow("numbered names alone leave the unnumbered one free")
        << QStringList{numbered(2), numbered(3)} << corrupt;
    QTest::newRow("a folder counts as taken") << QStringList{corrupt + u'/'} << numbered(2);
    // A test that only followed the link would find nothing there and take the name as free.
    QTest::newRow("a link leading nowhere counts as taken") << QStringList{corrupt + u'@'} << numbered(2);
    // Takes the plain name and 2 to 10, so 11 is the first free one. Going from 9 to 10 would show
    // a counter that handles a single digit only.
    QStringList upToTen{corrupt};
    for (int n = 2; n <= 10; ++n)
        upToTen.append(numbered(n));
    QTest::newRow("the counter goes on past 9 in decimal") << upToTen << numbered(11);
}

void TestSettingsStore::movedAsideToFirstFreeName()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);

    QVERIFY(QDir().mkpath(storeDirectory()));
    for (const QString &entry : std::as_const(taken)) {
        if (entry.endsWith(u'/'))
            put(entry + QStringLiteral("inside"), "an older folder");
        else if (entry.endsWith(u'@'))
            QVERIFY(QFile::link(storePath(QStringLiteral("nowhere")), storePath(entry.chopped(1))));
        else
            put(entry, "an older unusable file: " + entry.toUtf8());
    }
    // Taken before the document is written, so it does not list settings.json. The one entry added
    // below is then the only difference that the load may make.
    Snapshot expectedAfter = snapshot();
    put(documentName, "not json");
    expectedAfter.insert(QStringLiteral("config/Nimbrel/") + expected, "not json");

    QCOMPARE(SettingsStore(storeDirectory()).load(), AppSettings::seeded());
    // Compares contents as well as names, so an older file that was overwritten would show.
    QCOMPARE(snapshot(), expectedAfter);
}

void TestSettingsStore::currentDocumentIsReturnedAsItIs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<AppSettings>("expected");

    QTest::newRow("version 2 with every member") << document(R"("version":2,"visibleServices":[")" + wifi.raw.toUtf8() +
                                                             R"("],"launchAtLogin":true,"unresolvedServiceNames":[])")
                                                 << settings(2, QSet<ServiceID>{wifi}, true, {});
    // From version 2 on the entries are ids. "Wi-Fi" is kept as it stands, although the resolver
    // would know it as a name.
    QTest::newRow("version 7 is current, never upgraded")
        << document(R"("version":7,"visibleServices":["Wi-Fi"])")
        << settings(7, QSet<ServiceID>{ServiceID(QStringLiteral("Wi-Fi"))}, false, {});
    // An empty list must come back as an empty set and not as no choice, which would bring the
    // default visibility back.
    QTest::newRow("an empty choice of services stays a choice")
        << document(R"("version":2,"visibleServices":[])") << settings(2, QSet<ServiceID>{}, false, {});
    // Filled up with line ends to exactly maxDocumentBytes, the largest size still read. One byte
    // more is the row that is moved aside in unusableDocumentIsMovedAside().
    const QByteArray padded = document(R"("version":2,"visibleServices":[])");
    QTest::newRow("a document of exactly 1 MiB")
        << padded + QByteArray(SettingsStore::maxDocumentBytes - padded.size(), '\n')
        << settings(2, QSet<ServiceID>{}, false, {});
}

void TestSettingsStore::currentDocumentIsReturnedAsItIs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(AppSettings, expected);

    put(documentName, bytes);
    const Snapshot before = snapshot();
    const SettingsStore store(storeDirectory());
    ResolverSpy spy;
    // The resolver does know this name, so a load that wrongly asked it would also return another
    // record.
    spy.known = {{QStringLiteral("Wi-Fi"), wifi}};

    QCOMPARE(store.load(), expected);
    QCOMPARE(store.load(spy.resolver()), expected);
    QCOMPARE(spy.calls.size(), 0);
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::plainLoadNeverUpgradesOrResolves()
{
    const SettingsStore store(storeDirectory());

    // The old name comes back as if it were an id, and the version stays 1: without a resolver the
    // record is returned just as decoded.
    put(documentName, document(R"("version":1,"visibleServices":["Wi-Fi"])"));
    Snapshot before = snapshot();
    QCOMPARE(store.load(), settings(1, QSet<ServiceID>{ServiceID(QStringLiteral("Wi-Fi"))}, false, {}));
    QCOMPARE(snapshot(), before);

    // Opening for writing empties the file first, so nothing of the version 1 document is left for
    // this second case.
    put(documentName, document(R"("version":2,"unresolvedServiceNames":["Wi-Fi"])"));
    before = snapshot();
    QCOMPARE(store.load(), settings(2, std::nullopt, false, {QStringLiteral("Wi-Fi")}));
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::upgradesOlderDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Names>("known");
    // The names the store should ask for; an empty list means that the resolver is not called at
    // all.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<AppSettings>("expected");

    const Names wifiAndEthernet{{QStringLiteral("Wi-Fi"), wifi}, {QStringLiteral("Ethernet"), ethernet}};
    // Wi-Fi becomes an id and the unknown Thunderbolt Bridge goes to the pending names. These
    // replace the pending list, so "Old" is gone.
    QTest::newRow("one of two names resolves; the old pending names are dropped")
        << document(R"("version":1,"visibleServices":["Wi-Fi","Thunderbolt Bridge"],"launchAtLogin":true,)"
                    R"("unresolvedServiceNames":["Old"])")
        << wifiAndEthernet << QStringList{QStringLiteral("Wi-Fi"), QStringLiteral("Thunderbolt Bridge")}
        << settings(2, QSet<ServiceID>{wifi}, true, {QStringLiteral("Thunderbolt Bridge")});
    QTest::newRow("version 0 is upgraded like version 1")
        << document(R"("version":0,"visibleServices":["Wi-Fi"])") << wifiAndEthernet
        << QStringList{QStringLiteral("Wi-Fi")} << settings(2, QSet<ServiceID>{wifi}, false, {});
    QTest::newRow("a negative version likewise")
        << document(R"("version":-4,"visibleServices":["Wi-Fi"])") << wifiAndEthernet
        << QStringList{QStringLiteral("Wi-Fi")} << settings(2, QSet<ServiceID>{wifi}, false, {});
    QTest::newRow("a document without a version is version 1")
        << document(R"("visibleServices":["Wi-Fi"])") << wifiAndEthernet << QStringList{QStringLiteral("Wi-Fi")}
        << settings(2, QSet<ServiceID>{wifi}, false, {});
    // The choice ends up empty but is still a choice, so no service is shown until a pending name
    // resolves.
    QTest::newRow("no name resolves: an empty choice, every name pending")
        << document(R"("version":1,"visibleServices":["VPN"])") << wifiAndEthernet << QStringList{QStringLiteral("VPN")}
        << settings(2, QSet<ServiceID>{}, false, {QStringLiteral("VPN")});
    // With no old choice there is nothing to translate, and the pending list is carried over. In
    // the next row the choice exists but is empty, so the pending list is replaced by an empty
    // one.
    QTest::newRow("no visibleServices: no resolver, pending names kept")
        << document(R"("version":1,"unresolvedServiceNames":["Old"])") << wifiAndEthernet << QStringList{}
        << settings(2, std::nullopt, false, {QStringLiteral("Old")});
    QTest::newRow("an empty visibleServices: no resolver, nothing pending")
        << document(R"("version":1,"visibleServices":[],"unresolvedServiceNames":["Old"])") << wifiAndEthernet
        << QStringList{} << settings(2, QSet<ServiceID>{}, false, {});
}

void TestSettingsStore::upgradesOlderDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Names, known);
    QFETCH(QStringList, asked);
    QFETCH(AppSettings, expected);

    put(documentName, bytes);
    const SettingsStore store(storeDirectory());
    ResolverSpy spy;
    spy.known = known;

    const AppSettings upgraded = store.load(spy.resolver());

    QCOMPARE(upgraded, expected);
    // All the names go into a single call.
    QCOMPARE(spy.calls.size(), asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty())
        QCOMPARE(spy.askedNames(), QSet<QString>(asked.cbegin(), asked.cend()));
    // The backup holds the old bytes and not a re-encoded copy, which would be indented.
    QCOMPARE(contents(backupName), bytes);
    // Decoded straight from the file, so this checks what was written and not what the store
    // returned.
    const auto written = SettingsDocument::decode(contents(documentName));
    QVERIFY2(written.has_value(), qPrintable(errorOf(written)));
    QCOMPARE(*written, upgraded);

    // Upgraded for good: the next load returns the same record and leaves the backup as it is.
    ResolverSpy later;
    QCOMPARE(store.load(later.resolver()), upgraded);
    // A name that is still pending is asked for again at each such load, so the row with
    // Thunderbolt Bridge has one call here. This spy knows no names, so the record stays the same.
    QCOMPARE(later.calls.size(), upgraded.unresolvedServiceNames.isEmpty() ? 0 : 1);
    QCOMPARE(contents(backupName), bytes);
    QVERIFY(!somethingAt(QStringLiteral("settings.json.corrupt")));
}

void TestSettingsStore::existingBackupIsLeftAlone()
{
    // Names another service than the document does, so an overwritten backup could not pass
    // unnoticed. It decodes, which is what lets the upgrade go on.
    const QByteArray olderBackup = document(R"("version":1,"visibleServices":["Ethernet"])");
    put(backupName, olderBackup);
    put(documentName, document(R"("version":1,"visibleServices":["Wi-Fi"])"));
    ResolverSpy spy;
    spy.known = {{QStringLiteral("Wi-Fi"), wifi}};

    const AppSettings upgraded = SettingsStore(storeDirectory()).load(spy.resolver());

    QCOMPARE(upgraded, settings(2, QSet<ServiceID>{wifi}, false, {}));
    QCOMPARE(SettingsDocument::decode(contents(documentName)).value_or(AppSettings{}), upgraded);
    QCOMPARE(contents(backupName), olderBackup);
}

void TestSettingsStore::upgradeWaitsForUsableBackup_data()
{
    // What stands at "settings.json.v1": bytes of a file, "/" for a folder, "@" for a link leading nowhere.
    QTest::addColumn<QByteArray>("backup");

    QTest::newRow("a backup that does not decode") << QByteArray("not json");
    // A file that exists is not enough: an empty one holds no copy of the old document.
    QTest::newRow("an empty backup") << QByteArray("");
    QTest::newRow("a folder at the backup's name") << QByteArray("/");
    QTest::newRow("a link at the backup's name that leads nowhere") << QByteArray("@");
}

void TestSettingsStore::upgradeWaitsForUsableBackup()
{
    QFETCH(QByteArray, backup);

    // The two signs are not written as contents; any other value is the text of the backup file.
    if (backup == "/")
        put(backupName + QStringLiteral("/inside"), "an older folder");
    else if (backup == "@")
        QVERIFY(QDir().mkpath(storeDirectory()) &&
                QFile::link(storePath(QStringLiteral("gone")), storePath(backupName)));
    else
        put(backupName, backup);
    put(documentName, document(R"("version":1,"visibleServices":["Wi-Fi"],"launchAtLogin":true,)"
                               R"("unresolvedServiceNames":["Old"])"));
    const Snapshot before = snapshot();
    const SettingsStore store(storeDirectory());
    ResolverSpy spy;
    spy.known = {{QStringLiteral("Wi-Fi"), wifi}};

    // Until the old document is safely copied, nothing is written and its names are not trusted: the
    // default visibility applies.
    const AppSettings expected = settings(1, std::nullopt, true, {});
    // The version stays 1 and launch at login is kept, but the choice is absent and "Old" is
    // dropped from the returned record. The file still has both.
    QCOMPARE(store.load(spy.resolver()), expected);
    QCOMPARE(snapshot(), before);

    // Every load tries again, resolver included.
    QCOMPARE(store.load(spy.resolver()), expected);
    // One call for each load: the names are looked up even though the result cannot be stored yet.
    QCOMPARE(spy.calls.size(), 2);
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::upgradeWhoseSaveFailsIsRetried()
{
    // A backup that decodes, so the upgrade gets past that step and the save is what fails.
    const QByteArray olderBackup = document(R"("version":1)");
    const QByteArray oldDocument = document(R"("version":1,"visibleServices":["Wi-Fi"])");
    put(backupName, olderBackup);
    put(documentName, oldDocument);
    const SettingsStore store(storeDirectory());

    // While the resolver runs, a folder takes the document's place, so the save after it cannot write.
    bool blockSave = true;
    auto resolver = [&](const QStringList &) {
        if (blockSave) {
            // The file has to go first, as a folder cannot be made at a name in use. The store has
            // already read the document by now.
            QFile::remove(storePath(documentName));
            QDir().mkpath(storePath(documentName));
        }
        return Names{{QStringLiteral("Wi-Fi"), wifi}};
    };
    // The same fallback as with an unusable backup: the resolved id is not returned, because it is
    // not on disk.
    QCOMPARE(store.load(resolver), settings(1, std::nullopt, false, {}));
    QVERIFY(QFileInfo(storePath(documentName)).isDir());
    // Hidden entries are listed as well, so a temporary file left by the failed save would show.
    // The list comes sorted by name.
    QCOMPARE(QDir(storeDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{documentName, backupName}));

    // With the old document back in place, the next load upgrades it.
    blockSave = false;
    // rmdir removes only an empty folder, so this also shows that nothing was written into it.
    QVERIFY(QDir().rmdir(storePath(documentName)));
    put(documentName, oldDocument);
    const AppSettings upgraded = settings(2, QSet<ServiceID>{wifi}, false, {});
    QCOMPARE(store.load(resolver), upgraded);
    // A load without a resolver returns what the file holds, which proves that the upgrade was
    // saved.
    QCOMPARE(store.load(), upgraded);
    QCOMPARE(contents(backupName), olderBackup);
}

void TestSettingsStore::resolvesPendingNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Names>("known");
    QTest::addColumn<AppSettings>("expected");
    // Whether the load should write the file; it has to when at least one name resolves.
    QTest::addColumn<bool>("rewritten");

    const Names wifiAndEthernet{{QStringLiteral("Wi-Fi"), wifi}, {QStringLiteral("Ethernet"), ethernet}};
    QTest::newRow("a pending name resolves; a record without a choice gains one")
        << document(R"("version":2,"unresolvedServiceNames":["Wi-Fi"])") << wifiAndEthernet
        << settings(2, QSet<ServiceID>{wifi}, false, {}) << true;
    // Wi-Fi joins "chosen" instead of replacing it, and VPN, which the table does not know, keeps
    // waiting.
    QTest::newRow("resolved names join the chosen services; the rest stay pending")
        << document(R"("version":2,"visibleServices":["chosen"],"unresolvedServiceNames":["Wi-Fi","VPN"])")
        << wifiAndEthernet
        << settings(2, QSet<ServiceID>{ServiceID(QStringLiteral("chosen")), wifi}, false, {QStringLiteral("VPN")})
        << true;
    // Resolving is not an upgrade: version 7 goes back into the file as 7.
    QTest::newRow("a later version keeps its number")
        << document(R"("version":7,"unresolvedServiceNames":["Wi-Fi"])") << wifiAndEthernet
        << settings(7, QSet<ServiceID>{wifi}, false, {}) << true;
    QTest::newRow("none resolves: nothing written")
        << document(R"("version":2,"unresolvedServiceNames":["VPN","Bluetooth PAN"])") << wifiAndEthernet
        << settings(2, std::nullopt, false, {QStringLiteral("VPN"), QStringLiteral("Bluetooth PAN")}) << false;
}

void TestSettingsStore::resolvesPendingNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Names, known);
    QFETCH(AppSettings, expected);
    QFETCH(bool, rewritten);

    put(documentName, bytes);
    const SettingsStore store(storeDirectory());
    // Loaded without a resolver, this gives the names pending in the file, which the spy must then
    // be asked for.
    const AppSettings loaded = store.load();
    ResolverSpy spy;
    spy.known = known;

    QCOMPARE(store.load(spy.resolver()), expected);
    QCOMPARE(spy.calls.size(), 1);
    QCOMPARE(spy.askedNames(), loaded.unresolvedServiceNames);
    // After a rewrite the record is compared, since its bytes are now indented. Without one the
    // compact bytes must be untouched.
    if (rewritten)
        QCOMPARE(store.load(), expected);
    else
        QCOMPARE(contents(documentName), bytes);
}

void TestSettingsStore::failedSaveKeepsNamesPending()
{
    const QByteArray bytes = document(R"("version":2,"unresolvedServiceNames":["Wi-Fi"])");
    put(documentName, bytes);
    const SettingsStore store(storeDirectory());
    // Outside the store's folder, so that moving that folder here takes the document out of the
    // store's reach.
    const QString movedAway = rootPath(QStringLiteral("moved-away"));

    // While the resolver runs, a file takes the folder's place, so the save after it cannot write.
    bool blockSave = true;
    auto resolver = [&](const QStringList &) {
        if (blockSave) {
            // Once the folder is gone its name is free for an empty file, and no document can be
            // created below a file.
            QDir().rename(storeDirectory(), movedAway);
            QFile file(storeDirectory());
            file.open(QIODevice::WriteOnly);
        }
        return Names{{QStringLiteral("Wi-Fi"), wifi}};
    };
    const AppSettings pending = settings(2, std::nullopt, false, {QStringLiteral("Wi-Fi")});
    // The returned record says the same as the file: the name counts as pending until the result
    // is saved.
    QCOMPARE(store.load(resolver), pending);
    // The blocking file is still there and still empty, so the failed save did not write to it or
    // replace it with a folder.
    QCOMPARE(QFileInfo(storeDirectory()).size(), 0);

    // The file must be removed first, as the folder cannot be moved back to a name in use.
    QVERIFY(QFile::remove(storeDirectory()));
    QVERIFY(QDir().rename(movedAway, storeDirectory()));
    QCOMPARE(contents(documentName), bytes);

    // The name is still pending in the file, so the next load resolves it.
    blockSave = false;
    const AppSettings resolved = settings(2, QSet<ServiceID>{wifi}, false, {});
    QCOMPARE(store.load(resolver), resolved);
    QCOMPARE(store.load(), resolved);
}

void TestSettingsStore::saveCreatesFolderAndSortsKeys()
{
    // Three levels that do not exist yet; the save has to create them all.
    const QString directory = rootPath(QStringLiteral("a/b/Nimbrel"));
    const SettingsStore store(directory);
    // Each member differs from an empty record, and the second preset has no servers, so a member
    // lost on the way would show in the comparison.
    const AppSettings record{2,
                             {quad9, DNSPreset{QUuid::createUuid(), QStringLiteral("Other"), {}}},
                             QSet<ServiceID>{wifi},
                             true,
                             {QStringLiteral("VPN")}};

    const auto saved = store.save(record);
    QVERIFY2(saved.has_value(), qPrintable(errorOf(saved)));

    // Only the folders and the document: no temporary file is left behind.
    QCOMPARE(snapshot().keys(), (QStringList{QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/Nimbrel"),
                                             QStringLiteral("a/b/Nimbrel/settings.json")}));
    QCOMPARE(store.load(), record);

    QFile file(QDir(directory).filePath(documentName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Fixes the layout of the file: an indent of four spaces, one member to a line.
    QVERIFY2(text.contains(QStringLiteral("\n    \"launchAtLogin\": true,\n")), qPrintable(text));
    auto inOrder = [&](const QStringList &keys) {
        qsizetype previous = -1;
        for (const QString &key : keys) {
            // The quotes keep a key from matching inside a longer word. A key that is absent gives
            // -1, which is never above previous, so it fails as well, even as the first key.
            const qsizetype at = text.indexOf(u'"' + key + u'"');
            if (at <= previous)
                return false;
            previous = at;
        }
        return true;
    };
    // id, name and servers lie inside presets, so they come between "presets" and
    // "unresolvedServiceNames". The keys are in alphabetical order on both levels.
    QVERIFY2(inOrder({QStringLiteral("launchAtLogin"), QStringLiteral("presets"), QStringLiteral("id"),
                      QStringLiteral("name"), QStringLiteral("servers"), QStringLiteral("unresolvedServiceNames"),
                      QStringLiteral("version"), QStringLiteral("visibleServices")}),
             qPrintable(text));
}

void TestSettingsStore::saveWritesExactlyTheRecord_data()
{
    QTest::addColumn<AppSettings>("record");

    QTest::newRow("the seeded defaults") << AppSettings::seeded();
    QTest::newRow("a later version as it is") << settings(7, QSet<ServiceID>{wifi}, false, {});
    // The counterpart of the upgrade tests: save() writes the version it is given, and only a load
    // with a resolver raises it.
    QTest::newRow("an older version as it is, not upgraded")
        << settings(1, QSet<ServiceID>{ServiceID(QStringLiteral("Wi-Fi"))}, false, {});
    // The three spaces must come back unchanged, since save() does not judge what a preset is
    // called.
    QTest::newRow("blank names not repaired")
        << AppSettings{2,
                       {DNSPreset{QUuid::createUuid(), QStringLiteral("   "), {QStringLiteral("1.1.1.1")}}},
                       std::nullopt,
                       false,
                       {}};
    QTest::newRow("an empty choice of services") << settings(2, QSet<ServiceID>{}, true, {QStringLiteral("VPN")});
}

void TestSettingsStore::saveWritesExactlyTheRecord()
{
    QFETCH(AppSettings, record);

    const SettingsStore store(storeDirectory());
    // Over an existing document, which is replaced whole.
    QVERIFY(store.save(NumberedSettings::record(6)).has_value());
    // The first save left another record behind, so any part of it that survived would show in the
    // load below.
    const auto saved = store.save(record);
    QVERIFY2(saved.has_value(), qPrintable(errorOf(saved)));
    QCOMPARE(store.load(), record);
    QCOMPARE(QDir(storeDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{documentName});
}

void TestSettingsStore::saveFailuresSayWhatWhereAndWhy_data()
{
    // Root ignores permissions, so each failure is made of things in the way.
    QTest::addColumn<QString>("directory");
    // What stands in the way: a trailing "/" makes a folder, anything else an empty file.
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("reason");
    // The path that the message must contain. It is the one the store wanted, not the blocker:
    // with a file at "config" it is still "config/Nimbrel".
    QTest::addColumn<QString>("path");

    const QString folder = QStringLiteral("config/Nimbrel");
    QTest::newRow("a file where the folder should be")
        << folder << QStringLiteral("config/Nimbrel") << QStringLiteral("Could not create the folder")
        << QStringLiteral("Not a directory") << folder;
    QTest::newRow("a file above the folder")
        << folder << QStringLiteral("config") << QStringLiteral("Could not create the folder")
        << QStringLiteral("Not a directory") << folder;
    QTest::newRow("a folder where the file should be")
        << folder << QStringLiteral("config/Nimbrel/settings.json/") << QStringLiteral("Could not open")
        << QStringLiteral("it is a folder, not a regular file") << QStringLiteral("config/Nimbrel/settings.json");
}

void TestSettingsStore::saveFailuresSayWhatWhereAndWhy()
{
    QFETCH(QString, directory);
    QFETCH(QString, blocker);
    QFETCH(QString, step);
    QFETCH(QString, reason);
    QFETCH(QString, path);

    if (blocker.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(rootPath(blocker)));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(rootPath(blocker)).path()));
        QFile file(rootPath(blocker));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const Snapshot before = snapshot();

    const auto saved = SettingsStore(rootPath(directory)).save(AppSettings::seeded());

    // Has to hold before the next line, as error() may only be read from a result without a value.
    QVERIFY(!saved.has_value());
    const QString error = saved.error();
    QVERIFY2(error.startsWith(step), qPrintable(error));
    QVERIFY2(error.contains(rootPath(path)), qPrintable(error));
    // The case is ignored, because part of this text comes from the system.
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
    // No folder was made and the blocker is as it was.
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::saveRefusesAnythingButARegularFile_data()
{
    // What stands at settings.json (see make()), and how the error names it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");

    // The snapshot also holds the document behind the link, so a save that wrote through the link
    // would change it.
    QTest::newRow("a link to a document, which stays as it is") << QStringLiteral("link") << "a symbolic link";
    // Writing through this link would create its target, which the snapshot would show as a new
    // file.
    QTest::newRow("a link that leads nowhere, where nothing appears")
        << QStringLiteral("dangling link") << "a symbolic link";
    QTest::newRow("a folder") << QStringLiteral("folder") << "a folder";
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << "a named pipe (FIFO)";
    QTest::newRow("a socket") << QStringLiteral("socket") << "a socket";
    QTest::newRow("a device like /dev/null") << QStringLiteral("device") << "a device";
}

void TestSettingsStore::saveRefusesAnythingButARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);

    make(kind, documentName);
    const Snapshot before = snapshot();
    const SettingsStore store(storeDirectory());

    const auto saved = store.save(NumberedSettings::record(1));

    QVERIFY(!saved.has_value());
    // The whole message is fixed, path included. Passing both values to one arg() call keeps a "%"
    // in the path from being taken for a place to fill.
    QCOMPARE(saved.error(), QStringLiteral("Could not open \"%1\" for writing: it is %2, not a regular file; nothing "
                                           "was written")
                                .arg(store.documentPath(), named));
    // Not even a temporary file is left.
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::saveOverTheSizeLimitChangesNothing_data()
{
    // Bytes above maxDocumentBytes; 0 is the largest document that may be saved.
    QTest::addColumn<qsizetype>("overLimit");
    QTest::addColumn<bool>("documentBefore");

    QTest::newRow("exactly 1 MiB is saved") << qsizetype(0) << true;
    QTest::newRow("one byte more over a document") << qsizetype(1) << true;
    // The refusal has to come before the folder is created, or the empty folder would stay behind.
    QTest::newRow("one byte more where there is no folder yet") << qsizetype(1) << false;
    QTest::newRow("twice the limit") << SettingsStore::maxDocumentBytes << true;
}

void TestSettingsStore::saveOverTheSizeLimitChangesNothing()
{
    QFETCH(qsizetype, overLimit);
    QFETCH(bool, documentBefore);

    const AppSettings large = recordOfSize(SettingsStore::maxDocumentBytes + overLimit);
    // Checks the helper first. If its length were off by one, the rows at the limit would test the
    // wrong side of it.
    QCOMPARE(SettingsDocument::encode(large).size(), SettingsStore::maxDocumentBytes + overLimit);

    const SettingsStore store(storeDirectory());
    // This save also creates the folder. Without it neither the folder nor the document exists.
    if (documentBefore)
        QVERIFY(store.save(NumberedSettings::record(1)).has_value());
    const Snapshot before = snapshot();

    const auto saved = store.save(large);

    // The row at the limit ends here: it must succeed, and the loaded record shows that a document
    // of this size can be read back too.
    if (overLimit == 0) {
        QVERIFY2(saved.has_value(), qPrintable(errorOf(saved)));
        QCOMPARE(store.load(), large);
        return;
    }
    QVERIFY(!saved.has_value());
    QCOMPARE(saved.error(), QStringLiteral("The settings would be larger than 1 MiB; nothing was saved"));
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::saveRemovesOnlyItsOwnLeftovers_data()
{
    // A name in the store's folder, what is there (see make()), and whether a save removes it: only a regular
    // file named as the store names its temporary files, which is what a killed save leaves behind.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");

    const QString file = QStringLiteral("file");
    // The pattern has three parts: a leading dot with the document's name, the fixed middle part,
    // and exactly six letters or digits. The rows below break one part at a time.
    QTest::newRow("a temporary file of a killed save")
        << QStringLiteral(".settings.json.nimbrel-tmp-aB3dE9") << file << true;
    QTest::newRow("another one, digits only") << QStringLiteral(".settings.json.nimbrel-tmp-012345") << file << true;
    // Names that a user or another program might choose. They begin like the document's name, but
    // none has the store's own prefix.
    QTest::newRow("a user's backup") << QStringLiteral("settings.json.backup") << file << false;
    QTest::newRow("a user's copy from before") << QStringLiteral("settings.json.before") << file << false;
    QTest::newRow("six letters and digits") << QStringLiteral("settings.json.bak123") << file << false;
    QTest::newRow("six lower-case letters") << QStringLiteral("settings.json.abcdef") << file << false;
    QTest::newRow("six mixed letters") << QStringLiteral("settings.json.aBcDeF") << file << false;
    QTest::newRow("the upgrade's backup") << backupName << file << false;
    QTest::newRow("a moved-aside file") << QStringLiteral("settings.json.corrupt") << file << false;
    QTest::newRow("a numbered moved-aside file") << QStringLiteral("settings.json.corrupt.2") << file << false;
    // Differs from the first row only by the missing dot.
    QTest::newRow("the prefix without the dot") << QStringLiteral("settings.json.nimbrel-tmp-aB3dE9") << file << false;
    // Five characters here, seven in the next row: the length has to be exactly six.
    QTest::newRow("five after the prefix") << QStringLiteral(".settings.json.nimbrel-tmp-aB3dE") << file << false;
    QTest::newRow("seven after the prefix") << QStringLiteral(".settings.json.nimbrel-tmp-aB3dE9x") << file << false;
    QTest::newRow("a dash after the prefix") << QStringLiteral(".settings.json.nimbrel-tmp-aB-dE9") << file << false;
    QTest::newRow("another file's temporary name")
        << QStringLiteral(".presets.json.nimbrel-tmp-aB3dE9") << file << false;
    // From here on the name fits but the kind does not, so the name alone must not be enough for a
    // removal.
    QTest::newRow("a folder of the temporary name")
        << QStringLiteral(".settings.json.nimbrel-tmp-aB3dE9") << QStringLiteral("folder") << false;
    // make() also writes linked.json, the document behind the link; both must stay.
    QTest::newRow("a link of the temporary name, and what it leads to")
        << QStringLiteral(".settings.json.nimbrel-tmp-aB3dE9") << QStringLiteral("link") << false;
    QTest::newRow("a FIFO of the temporary name")
        << QStringLiteral(".settings.json.nimbrel-tmp-aB3dE9") << QStringLiteral("fifo") << false;
}

void TestSettingsStore::saveRemovesOnlyItsOwnLeftovers()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);

    make(kind, name);
    // Taken before there is a document, so it lists only what has to outlast the saves.
    Snapshot expected = snapshot();
    if (removed)
        expected.remove(QStringLiteral("config/Nimbrel/") + name);
    const SettingsStore store(storeDirectory());

    // The first save makes the document, the second one replaces it: neither touches anything else.
    for (const qint64 number : {1, 2}) {
        const auto saved = store.save(NumberedSettings::record(number));
        QVERIFY2(saved.has_value(), qPrintable(errorOf(saved)));
        Snapshot after = snapshot();
        // take() removes the document from the snapshot and returns its bytes. What is left can
        // then be compared with the same expected entries after both saves.
        QCOMPARE(after.take(QStringLiteral("config/Nimbrel/") + documentName),
                 SettingsDocument::encode(NumberedSettings::record(number)));
        // The leftover must be gone after the first save already, as this comparison runs in both
        // rounds.
        QCOMPARE(after, expected);
    }
}

void TestSettingsStore::killedSaveLeavesOldOrNewDocument()
{
    // A saver process writes numbered records into the folder, fast, and is killed at a random moment,
    // again and again. After each kill the document must be whole: the one found after the previous kill,
    // or one that this saver wrote, and never older than the last save that the saver saw return.
    // scripts/soak asks for more kills through NIMBREL_SOAK_KILLS.
    bool soak = false;
    const int soakKills = qEnvironmentVariableIntValue("NIMBREL_SOAK_KILLS", &soak);
    // The usual 200 apply when the variable is unset, is not a number, or is not above zero.
    const int kills = soak && soakKills > 0 ? soakKills : 200;
    // Each saver counts within a range of its own, so a number shows which round wrote it: round 1
    // has 1'000'000'000 to 1'999'999'999, and round 2 starts at 2'000'000'000.
    constexpr qint64 numbersPerSaver = 1'000'000'000;
    // The number found after the last kill; empty until a document has been found.
    std::optional<qint64> previous;

    for (int round = 1; round <= kills; ++round) {
        const qint64 first = round * numbersPerSaver;
        QProcess saver;
        // The path of the saving program, which the build must define as a string literal.
        saver.setProgram(QStringLiteral(NIMBREL_SETTINGS_SAVER));
        saver.setArguments({storeDirectory(), QString::number(first)});
        bool started = false;
        int saves = 0;
        std::optional<qint64> lastSaved;
        // Handles complete lines only: a line cut off by the kill is left unread. "saved
        // 1000000004" sets lastSaved to 1000000004, the text after the first six characters.
        auto readReports = [&] {
            while (saver.canReadLine()) {
                const QByteArray line = saver.readLine().trimmed();
                if (line == "saving") {
                    started = true;
                } else if (line.startsWith("saved ")) {
                    lastSaved = line.mid(6).toLongLong();
                    ++saves;
                }
            }
        };

        // Up to three saves first, so that the kill falls on the first save as often as on a later one.
        const int savesBefore = static_cast<int>(QRandomGenerator::global()->bounded(4));
        saver.start();
        while (!started || saves < savesBefore) {
            // Also false when the saver ends by itself, in which case its error output becomes the
            // message. The time limit keeps a stuck saver from blocking the test.
            QVERIFY2(saver.waitForReadyRead(60'000), qPrintable(saver.errorString() + saver.readAllStandardError()));
            readReports();
        }
        // The moment of the kill is what the test draws at random; nothing is being waited for here.
        QThread::usleep(QRandomGenerator::global()->bounded(6000));
        // On Unix this sends SIGKILL, which a process cannot catch, so the saver gets no chance to
        // finish or tidy up.
        saver.kill();
        QVERIFY(saver.waitForFinished(60'000));
        // A normal exit would mean that the saver stopped before the kill, and the round would
        // prove nothing.
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit, saver.readAllStandardError().constData());
        // Reports written just before the kill may still be waiting in the pipe. Without this
        // second reading lastSaved could be too low, and the age check below too mild.
        readReports();

        // The only case in which no document is acceptable. Once a save was reported or a document
        // was found in an earlier round, its absence fails at the decoding below.
        if (!previous && !lastSaved && !somethingAt(documentName))
            continue; // killed before its first save was through
        const auto found = SettingsDocument::decode(contents(documentName));
        QVERIFY2(found.has_value(), qPrintable(QStringLiteral("kill %1: %2").arg(round).arg(errorOf(found))));
        const std::optional<qint64> number = NumberedSettings::numberOf(*found);
        QVERIFY2(number.has_value(), qPrintable(QStringLiteral("kill %1: not a saved record").arg(round)));
        // The number alone could survive in a damaged record, so the whole record is compared with
        // the one that belongs to it.
        QCOMPARE(*found, NumberedSettings::record(*number));
        const bool fromThisSaver = *number >= first && *number < first + numbersPerSaver;
        // The document of an earlier round is accepted only if this saver reported no save. If
        // round 1 left 1'000'000'040, round 2 may still find it, but not after reading "saved
        // 2000000000".
        QVERIFY2(
            fromThisSaver || (number == previous && !lastSaved),
            qPrintable(QStringLiteral("kill %1: record %2 was not written in this round").arg(round).arg(*number)));
        // A higher number than the last report is fine, because the kill can fall between the
        // finished save and its report. A lower one means that a finished save was lost.
        QVERIFY2(!lastSaved || *number >= *lastSaved,
                 qPrintable(QStringLiteral("kill %1: record %2 is older than the saved %3")
                                .arg(round)
                                .arg(*number)
                                .arg(lastSaved.value_or(-1))));
        // Also set when the old document was found again, so the next round compares with what is
        // really in the folder.
        previous = number;
    }

    // Whatever temporary files the kills left behind, the next save removes them.
    const auto saved = SettingsStore(storeDirectory()).save(NumberedSettings::record(0));
    QVERIFY2(saved.has_value(), qPrintable(errorOf(saved)));
    // The temporary names begin with a dot, so they are listed only because hidden entries are
    // asked for.
    QCOMPARE(QDir(storeDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{documentName});
    qInfo("%d kills of a saving process, every document whole and never older than the last save done", kills);
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_SettingsStore.moc"
