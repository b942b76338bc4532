/*
 * Exercises SettingsStore on real files: loading, moving unusable documents aside, upgrading old
 * versions, resolving pending service names, saving, and surviving a kill in mid-save. Each test
 * row gets a fresh temporary root, places raw bytes in it, runs the store, then compares the
 * returned record as well as what is on disk. Snapshots of the whole tree taken before and after
 * show whether anything was touched. A spy stands in for the name resolver, so tests can see what
 * was asked and, by running code inside the resolver callback, change the disk between the store's
 * read and its write.
 */
#include "core/SettingsDocument.h"
#include "core/SettingsStore.h"
#include "tests/store/NumberedSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

using namespace nimbrel;

namespace nimbrel {

// Lets QCOMPARE show the two records as documents when they differ.
[[maybe_unused]] static char *toString(const AppSettings &settings)
{
    // QTest releases the returned string with delete[], so the bytes of the temporary array are
    // copied with qstrdup.
    return qstrdup(SettingsDocument::encode(settings).constData());
}

} // namespace nimbrel

namespace {

using Names = QHash<QString, ServiceID>;
// Everything under a folder: relative path -> file bytes, "<folder>" or "<link to ...>".
using Snapshot = QMap<QString, QByteArray>;

const QString documentName = QStringLiteral("settings.json");
// An upgrade keeps the bytes of the old document under this name before it writes the new one.
const QString backupName = QStringLiteral("settings.json.v1");

// The same preset as quad9 below, in its JSON form. The two must agree in id, name and servers, or
// every comparison between a document() and a settings() record fails.
const QByteArray quad9Json = R"({"id":"0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10","name":"Quad9","servers":["9.9.9.9"]})";
const DNSPreset quad9{QUuid::fromString(QLatin1StringView("0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10")),
                      QStringLiteral("Quad9"),
                      {QStringLiteral("9.9.9.9")}};

// Services have a name, such as "Wi-Fi", and an identifier such as this one. Documents before
// version 2 list names in visibleServices, later ones list identifiers, and the resolver maps one
// to the other.
const ServiceID wifi(QStringLiteral("7B2C3D4E-0000-4000-8000-00000000A1F1"));
const ServiceID ethernet(QStringLiteral("7B2C3D4E-0000-4000-8000-00000000E7E7"));

// Written compactly on purpose: the store writes indented JSON, so any rewrite shows in the bytes.
QByteArray document(const QByteArray &members)
{
    // The argument is raw JSON members without a leading comma; the comma is added only when there
    // are some. For example "version":2 gives {"presets":[...],"version":2}, and an empty argument
    // gives an object with presets alone.
    return R"({"presets":[)" + quad9Json + "]" + (members.isEmpty() ? "" : "," + members) + "}";
}

// Builds the record that matches a document(), with the same single preset. For visible,
// std::nullopt means that no choice of services was recorded, which differs from an empty set, a
// choice of none.
AppSettings settings(qint64 version, std::optional<QSet<ServiceID>> visible, bool launchAtLogin,
                     QSet<QString> unresolved)
{
    return AppSettings{version, {quad9}, std::move(visible), launchAtLogin, std::move(unresolved)};
}

// The error of a result for a failure message; QVERIFY2 builds its message even when the check passes.
template <typename T> QString errorOf(const std::expected<T, QString> &result)
{
    // Calling error() on a result that holds a value is undefined, so success has to be answered
    // first.
    return result ? QString() : result.error();
}

// A name resolver that answers from a fixed table and records what it was asked.
struct ResolverSpy
{
    Names known;
    QList<QStringList> calls;

    // The callback captures this, so the spy must stay alive and in place while the callback is in
    // use. It hands back the whole table whatever was asked, so a store that took over entries it
    // did not ask for would be noticed.
    SettingsStore::NameResolver resolver()
    {
        return [this](const QStringList &names) {
            calls.append(names);
            return known;
        };
    }
    // Returned as a set because the order in which the store passes the names is not part of what
    // is tested. The call must exist, so tests check calls.size() first.
    QSet<QString> askedNames(qsizetype call = 0) const
    {
        return QSet<QString>(calls.at(call).cbegin(), calls.at(call).cend());
    }
};

} // namespace

// A slot ending in _data fills the table for the slot of the same name without the suffix, which
// then runs once per row.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void defaultDirectoryFollowsXdgConfigHome();
    void loadWithoutDocumentTouchesNothing_data();
    void loadWithoutDocumentTouchesNothing();
    void unusableDocumentIsMovedAside_data();
    void unusableDocumentIsMovedAside();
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

    // Replaced by init() before every test function and every data row; all the path helpers above
    // depend on it.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestSettingsStore::init()
{
    // The store never says anything, not even a warning.
    QTest::failOnWarning(QRegularExpression());
    // Assigning a new folder destroys the previous QTemporaryDir, which deletes its folder and
    // contents, so no row sees files of the one before.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

// Writes a file below the store's folder, creating missing parent folders and replacing earlier
// contents. The name may itself contain a folder: "settings.json/inside" turns settings.json into
// a folder. The bytes are flushed when the QFile is destroyed on return, so the store can read
// them straight afterwards.
void TestSettingsStore::put(const QString &name, const QByteArray &bytes) const
{
    const QString path = storePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened yields a marker rather than empty bytes. Otherwise a missing file
// would compare equal to an empty one, as in the row that expects an empty document to be moved
// aside.
QByteArray TestSettingsStore::contents(const QString &name) const
{
    QFile file(storePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

bool TestSettingsStore::somethingAt(const QString &name) const
{
    // exists() follows links and is false for one that leads nowhere, so isSymLink() is needed to
    // see that something still occupies the name.
    const QFileInfo info(storePath(name));
    return info.exists() || info.isSymLink();
}

Snapshot TestSettingsStore::snapshot() const
{
    Snapshot entries;
    const QDir root(m_root->path());
    // Hidden entries are included so that a leftover dot file would show, and QDir::System because
    // Qt lists broken links under it.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = root.relativeFilePath(info.filePath());
        // Tested before isDir(), which follows links: a link to a folder would otherwise be
        // recorded as a folder.
        if (info.isSymLink()) {
            entries.insert(relative, "<link to " + info.symLinkTarget().toUtf8() + ">");
        } else if (info.isDir()) {
            entries.insert(relative, "<folder>");
        } else {
            QFile file(info.filePath());
            entries.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
        }
    }
    return entries;
}

void TestSettingsStore::defaultDirectoryFollowsXdgConfigHome()
{
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // qgetenv returns an empty array both for an unset variable and for one set to nothing, so
    // whether it was set has to be remembered separately to restore it exactly.
    const bool hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QString configHome = rootPath(QStringLiteral("xdg-config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));

    const QString directory = SettingsStore::defaultDirectory();
    const SettingsStore store(directory);

    // The environment is restored before the first check, because a failing QCOMPARE returns at
    // once and would leave the changed variable to later tests.
    if (hadPrevious)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(directory, configHome + QStringLiteral("/Nimbrel"));
    QCOMPARE(store.directory(), directory);
    // Neither asking for the default directory nor constructing a store may create anything on
    // disk.
    QVERIFY(snapshot().isEmpty());
}

void TestSettingsStore::loadWithoutDocumentTouchesNothing_data()
{
    QTest::addColumn<QString>("directory");
    // Paths relative to the temporary root. A trailing "/" makes an empty folder, anything else a
    // small file whose parent folders are created as needed.
    QTest::addColumn<QStringList>("filesAround");

    const QString folder = QStringLiteral("config/Nimbrel");
    QTest::newRow("no folder and no file") << folder << QStringList{};
    QTest::newRow("an empty folder") << folder << QStringList{QStringLiteral("config/Nimbrel/")};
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
    // Taken after the setup and compared after both loads, so a created folder, a moved file or a
    // changed byte anywhere under the root fails the test.
    const Snapshot before = snapshot();
    const SettingsStore store(rootPath(directory));
    ResolverSpy spy;

    // Loading without a document gives the seeded defaults, with or without a resolver. These
    // comparisons rely on separate calls of seeded() producing equal records.
    QCOMPARE(store.load(), AppSettings::seeded());
    QCOMPARE(store.load(spy.resolver()), AppSettings::seeded());
    // The defaults hold nothing to look up, so the resolver must not be asked.
    QCOMPARE(spy.calls.size(), 0);
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::unusableDocumentIsMovedAside_data()
{
    // For a folder row, these bytes go into a file inside a folder called settings.json.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isFolder");

    QTest::newRow("text that is not JSON") << QByteArray("not json") << false;
    QTest::newRow("an empty file") << QByteArray() << false;
    QTest::newRow("bytes that are not UTF-8") << QByteArray("\xff\xfe{\"presets\":[]}") << false;
    QTest::newRow("JSON that is not an object") << QByteArray(R"([{"presets": []}])") << false;
    QTest::newRow("a document without presets") << QByteArray(R"({"version": 2})") << false;
    QTest::newRow("a preset without servers")
        << QByteArray(R"({"presets": [{"id": "0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10", "name": "A"}]})") << false;
    QTest::newRow("a folder at settings.json, moved with what it holds") << QByteArray("inside") << true;
    // A valid document, one byte over the limit: a file this large is never read into memory.
    const QByteArray valid = document(R"("version":2)");
    // Trailing spaces are legal in JSON, so size is the only thing wrong here. The padding brings
    // the total to the limit plus one: with a limit of 1048576 and a valid document of 120 bytes,
    // 1048457 spaces give 1048577 bytes.
    QTest::newRow("a valid document larger than 1 MiB")
        << valid + QByteArray(SettingsStore::maxDocumentBytes + 1 - valid.size(), ' ') << false;
}

void TestSettingsStore::unusableDocumentIsMovedAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isFolder);

    // Putting a file below "settings.json/" makes put() create settings.json as a folder.
    put(isFolder ? QStringLiteral("settings.json/inside") : documentName, bytes);
    const SettingsStore store(storeDirectory());
    ResolverSpy spy;

    QCOMPARE(store.load(spy.resolver()), AppSettings::seeded());
    QCOMPARE(spy.calls.size(), 0);
    // The document has to be moved, not copied: its old name must be free and its bytes must be
    // found unchanged under the new one.
    QVERIFY(!somethingAt(documentName));
    if (isFolder)
        QCOMPARE(contents(QStringLiteral("settings.json.corrupt/inside")), bytes);
    else
        QCOMPARE(contents(QStringLiteral("settings.json.corrupt")), bytes);

    // The document is now absent: the next load finds nothing and moves nothing.
    const Snapshot afterFirst = snapshot();
    QCOMPARE(store.load(), AppSettings::seeded());
    QCOMPARE(snapshot(), afterFirst);
}

void TestSettingsStore::movedAsideToFirstFreeName_data()
{
    // Names already taken: a trailing "/" makes a folder, a trailing "@" a link that leads nowhere.
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");

    const QString corrupt = QStringLiteral("settings.json.corrupt");
    // Numbering starts at 2, since the name without a number counts as the first:
    // settings.json.corrupt, then settings.json.corrupt.2, then .3.
    auto numbered = [&](int n) { return corrupt + u'.' + QString::number(n); };
    QTest::newRow("nothing moved aside yet") << QStringList{} << corrupt;
    QTest::newRow("the unnumbered name taken") << QStringList{corrupt} << numbered(2);
    QTest::newRow("two names taken") << QStringList{corrupt, numbered(2)} << numbered(3);
    // The lowest free number wins, not the highest plus one: with the plain name and .3 taken, the
    // file goes to .2.
    QTest::newRow("a gap at 2 is filled first") << QStringList{corrupt, numbered(3)} << numbered(2);
    QTest::newRow("numbered names alone leave the unnumbered one free")
        << QStringList{numbered(2), numbered(3)} << corrupt;
    QTest::newRow("a folder counts as taken") << QStringList{corrupt + u'/'} << numbered(2);
    QTest::newRow("a link leading nowhere counts as taken") << QStringList{corrupt + u'@'} << numbered(2);
    // Takes the plain name and .2 to .10, ten names in all, so the next free one is .11, with two
    // digits.
    QStringList upToTen{corrupt};
    for (int n = 2; n <= 10; ++n)
        upToTen.append(numbered(n));
    QTest::newRow("the counter goes on past 9 in decimal") << upToTen << numbered(11);
}

void TestSettingsStore::movedAsideToFirstFreeName()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);

    // Created up front because QFile::link does not create missing folders, and the row with
    // nothing taken calls neither put() nor link here.
    QVERIFY(QDir().mkpath(storeDirectory()));
    for (const QString &entry : std::as_const(taken)) {
        if (entry.endsWith(u'/'))
            put(entry + QStringLiteral("inside"), "an older folder");
        else if (entry.endsWith(u'@'))
            QVERIFY(QFile::link(storePath(QStringLiteral("nowhere")), storePath(entry.chopped(1))));
        else
            put(entry, "an older unusable file: " + entry.toUtf8());
    }
    // The expected tree is the one before the document was added, plus the document's bytes under
    // the expected name. A single comparison thus shows that settings.json is gone, that the
    // earlier files and links are unchanged and that nothing else appeared.
    Snapshot expectedAfter = snapshot();
    put(documentName, "not json");
    expectedAfter.insert(QStringLiteral("config/Nimbrel/") + expected, "not json");

    QCOMPARE(SettingsStore(storeDirectory()).load(), AppSettings::seeded());
    QCOMPARE(snapshot(), expectedAfter);
}

void TestSettingsStore::currentDocumentIsReturnedAsItIs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<AppSettings>("expected");

    QTest::newRow("version 2 with every member") << document(R"("version":2,"visibleServices":[")" + wifi.raw.toUtf8() +
                                                             R"("],"launchAtLogin":true,"unresolvedServiceNames":[])")
                                                 << settings(2, QSet<ServiceID>{wifi}, true, {});
    // From version 2 on, entries of visibleServices are taken as identifiers, so "Wi-Fi" stays as
    // it stands even though the spy could resolve it. The missing launchAtLogin reads as false.
    QTest::newRow("version 7 is current, never upgraded")
        << document(R"("version":7,"visibleServices":["Wi-Fi"])")
        << settings(7, QSet<ServiceID>{ServiceID(QStringLiteral("Wi-Fi"))}, false, {});
    // The expected value is an empty set, not std::nullopt: "show none" must not turn into
    // "nothing chosen".
    QTest::newRow("an empty choice of services stays a choice")
        << document(R"("version":2,"visibleServices":[])") << settings(2, QSet<ServiceID>{}, false, {});
    const QByteArray padded = document(R"("version":2,"visibleServices":[])");
    // Newlines after the object are legal JSON and fill the file up to the limit itself, which is
    // still accepted; one byte more is not, as unusableDocumentIsMovedAside shows.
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
    // The spy knows "Wi-Fi", so if the store did look the name up, the returned record would
    // change and the recorded call would show it.
    spy.known = {{QStringLiteral("Wi-Fi"), wifi}};

    QCOMPARE(store.load(), expected);
    QCOMPARE(store.load(spy.resolver()), expected);
    QCOMPARE(spy.calls.size(), 0);
    // Equal bytes also rule out a rewrite with the same meaning, since the store's own output is
    // indented and these documents are compact.
    QCOMPARE(snapshot(), before);
}

// Without a resolver, load() only reads. The version 1 document keeps its version and its names
// appear as they are in the place of identifiers; in the second document the pending name stays
// pending. Both files stay byte for byte the same.
void TestSettingsStore::plainLoadNeverUpgradesOrResolves()
{
    const SettingsStore store(storeDirectory());

    put(documentName, document(R"("version":1,"visibleServices":["Wi-Fi"])"));
    Snapshot before = snapshot();
    QCOMPARE(store.load(), settings(1, QSet<ServiceID>{ServiceID(QStringLiteral("Wi-Fi"))}, false, {}));
    QCOMPARE(snapshot(), before);

    put(documentName, document(R"("version":2,"unresolvedServiceNames":["Wi-Fi"])"));
    before = snapshot();
    QCOMPARE(store.load(), settings(2, std::nullopt, false, {QStringLiteral("Wi-Fi")}));
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::upgradesOlderDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Names>("known");
    // Names expected in the resolver's one call; an empty list means that it must not be called at
    // all.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<AppSettings>("expected");

    const Names wifiAndEthernet{{QStringLiteral("Wi-Fi"), wifi}, {QStringLiteral("Ethernet"), ethernet}};
    // "Wi-Fi" is in the table and becomes its identifier; "Thunderbolt Bridge" is not and becomes
    // pending. "Old" goes, because the pending list is built anew from visibleServices. "Ethernet"
    // is known but was not in the document, so it must not appear in the result.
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
    // The choice becomes an empty set rather than std::nullopt, so the user's choice is still on
    // record while its names wait to be resolved.
    QTest::newRow("no name resolves: an empty choice, every name pending")
        << document(R"("version":1,"visibleServices":["VPN"])") << wifiAndEthernet << QStringList{QStringLiteral("VPN")}
        << settings(2, QSet<ServiceID>{}, false, {QStringLiteral("VPN")});
    // With no visibleServices there is nothing to build a new pending list from, so the existing
    // one carries over and only the version changes.
    QTest::newRow("no visibleServices: no resolver, pending names kept")
        << document(R"("version":1,"unresolvedServiceNames":["Old"])") << wifiAndEthernet << QStringList{}
        << settings(2, std::nullopt, false, {QStringLiteral("Old")});
    // Unlike the row above, there is a choice here, if an empty one, so the pending list is
    // rebuilt from it and ends up empty: "Old" is dropped.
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
    // All names go to the resolver in a single call, not one call per name.
    QCOMPARE(spy.calls.size(), asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty())
        QCOMPARE(spy.askedNames(), QSet<QString>(asked.cbegin(), asked.cend()));
    // The backup holds the old document's exact bytes, not a re-encoded form of it.
    QCOMPARE(contents(backupName), bytes);
    const auto written = SettingsDocument::decode(contents(documentName));
    QVERIFY2(written.has_value(), qPrintable(errorOf(written)));
    QCOMPARE(*written, upgraded);

    // Upgraded for good: the next load returns the same record and leaves the backup as it is.
    ResolverSpy later;
    // This spy has an empty table, so nothing further can resolve. It is still asked once if names
    // are pending, as with "Thunderbolt Bridge" in the first row, and not at all otherwise.
    QCOMPARE(store.load(later.resolver()), upgraded);
    QCOMPARE(later.calls.size(), upgraded.unresolvedServiceNames.isEmpty() ? 0 : 1);
    QCOMPARE(contents(backupName), bytes);
    QVERIFY(!somethingAt(QStringLiteral("settings.json.corrupt")));
}

// A backup that decodes is enough for the upgrade to go ahead, even if it came from a different
// document. It is not overwritten: it still lists "Ethernet" after a document with "Wi-Fi" has
// been upgraded.
void TestSettingsStore::existingBackupIsLeftAlone()
{
    const QByteArray olderBackup = document(R"("version":1,"visibleServices":["Ethernet"])");
    put(backupName, olderBackup);
    put(documentName, document(R"("version":1,"visibleServices":["Wi-Fi"])"));
    ResolverSpy spy;
    spy.known = {{QStringLiteral("Wi-Fi"), wifi}};

    const AppSettings upgraded = SettingsStore(storeDirectory()).load(spy.resolver());

    QCOMPARE(upgraded, settings(2, QSet<ServiceID>{wifi}, false, {}));
    // value_or lets a document that does not decode show up as a failed comparison, since value()
    // would throw.
    QCOMPARE(SettingsDocument::decode(contents(documentName)).value_or(AppSettings{}), upgraded);
    QCOMPARE(contents(backupName), olderBackup);
}

void TestSettingsStore::upgradeWaitsForUsableBackup_data()
{
    // What stands at "settings.json.v1": bytes of a file, "/" for a folder, "@" for a link leading nowhere.
    QTest::addColumn<QByteArray>("backup");

    QTest::newRow("a backup that does not decode") << QByteArray("not json");
    QTest::newRow("an empty backup") << QByteArray("");
    QTest::newRow("a folder at the backup's name") << QByteArray("/");
    QTest::newRow("a link at the backup's name that leads nowhere") << QByteArray("@");
}

void TestSettingsStore::upgradeWaitsForUsableBackup()
{
    QFETCH(QByteArray, backup);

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
    QCOMPARE(store.load(spy.resolver()), expected);
    QCOMPARE(snapshot(), before);

    // Every load tries again, resolver included.
    QCOMPARE(store.load(spy.resolver()), expected);
    QCOMPARE(spy.calls.size(), 2);
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::upgradeWhoseSaveFailsIsRetried()
{
    // The backup already exists and decodes, so the backup step succeeds and only the save is left
    // to fail.
    const QByteArray olderBackup = document(R"("version":1)");
    const QByteArray oldDocument = document(R"("version":1,"visibleServices":["Wi-Fi"])");
    put(backupName, olderBackup);
    put(documentName, oldDocument);
    const SettingsStore store(storeDirectory());

    // While the resolver runs, a folder takes the document's place, so the save after it cannot write.
    bool blockSave = true;
    // The store has read the document by the time it calls this, so the swap affects only the
    // save. blockSave is captured by reference: setting it to false below makes the same resolver
    // harmless.
    auto resolver = [&](const QStringList &) {
        if (blockSave) {
            QFile::remove(storePath(documentName));
            QDir().mkpath(storePath(documentName));
        }
        return Names{{QStringLiteral("Wi-Fi"), wifi}};
    };
    // A failed save gives the same result as a missing backup: the old version, and no choice of
    // services. A half-finished upgrade is not returned.
    QCOMPARE(store.load(resolver), settings(1, std::nullopt, false, {}));
    QVERIFY(QFileInfo(storePath(documentName)).isDir());
    // The listing includes hidden entries, so a temporary file left by the failed save would show
    // up here.
    QCOMPARE(QDir(storeDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{documentName, backupName}));

    // With the old document back in place, the next load upgrades it.
    blockSave = false;
    // rmdir removes only empty folders, so this also shows that the save put nothing inside.
    QVERIFY(QDir().rmdir(storePath(documentName)));
    put(documentName, oldDocument);
    const AppSettings upgraded = settings(2, QSet<ServiceID>{wifi}, false, {});
    QCOMPARE(store.load(resolver), upgraded);
    QCOMPARE(store.load(), upgraded);
    QCOMPARE(contents(backupName), olderBackup);
}

void TestSettingsStore::resolvesPendingNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Names>("known");
    QTest::addColumn<AppSettings>("expected");
    // Whether the document on disk must change; it does only when at least one name resolves.
    QTest::addColumn<bool>("rewritten");

    const Names wifiAndEthernet{{QStringLiteral("Wi-Fi"), wifi}, {QStringLiteral("Ethernet"), ethernet}};
    QTest::newRow("a pending name resolves; a record without a choice gains one")
        << document(R"("version":2,"unresolvedServiceNames":["Wi-Fi"])") << wifiAndEthernet
        << settings(2, QSet<ServiceID>{wifi}, false, {}) << true;
    // "Wi-Fi" resolves and is added to "chosen", giving two services; "VPN" is unknown and remains
    // the one pending name.
    QTest::newRow("resolved names join the chosen services; the rest stay pending")
        << document(R"("version":2,"visibleServices":["chosen"],"unresolvedServiceNames":["Wi-Fi","VPN"])")
        << wifiAndEthernet
        << settings(2, QSet<ServiceID>{ServiceID(QStringLiteral("chosen")), wifi}, false, {QStringLiteral("VPN")})
        << true;
    // Resolving names is separate from upgrading: version 7 must not be lowered to 2 when the
    // document is rewritten.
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
    // A plain load does not resolve anything, so it tells which names are pending before the spy
    // is used.
    const AppSettings loaded = store.load();
    ResolverSpy spy;
    spy.known = known;

    QCOMPARE(store.load(spy.resolver()), expected);
    QCOMPARE(spy.calls.size(), 1);
    // Only pending names are asked for; services already chosen, such as "chosen", are not.
    QCOMPARE(spy.askedNames(), loaded.unresolvedServiceNames);
    // After a rewrite the resolved record must come back from disk without a resolver. Where
    // nothing resolved, the compact bytes must still be there, which shows that no write took
    // place.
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
    const QString movedAway = rootPath(QStringLiteral("moved-away"));

    // While the resolver runs, a file takes the folder's place, so the save after it cannot write.
    bool blockSave = true;
    // The whole folder is moved, with the document in it, so the original can be put back
    // afterwards. An empty file with the folder's name then keeps the store from creating the
    // folder again.
    auto resolver = [&](const QStringList &) {
        if (blockSave) {
            QDir().rename(storeDirectory(), movedAway);
            QFile file(storeDirectory());
            file.open(QIODevice::WriteOnly);
        }
        return Names{{QStringLiteral("Wi-Fi"), wifi}};
    };
    // Here the returned record equals what the file still says, with the name pending, so memory
    // and disk agree after the failed save.
    const AppSettings pending = settings(2, std::nullopt, false, {QStringLiteral("Wi-Fi")});
    QCOMPARE(store.load(resolver), pending);
    QCOMPARE(QFileInfo(storeDirectory()).size(), 0);

    // The blocking file must go before the rename, as its name has to be free for the folder to
    // return.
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
    const QString directory = rootPath(QStringLiteral("a/b/Nimbrel"));
    const SettingsStore store(directory);
    // The second preset has an empty list of servers, which must survive the round trip; only a
    // preset with no servers member at all makes a document unusable.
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
    // Checks the indentation of four spaces and that launchAtLogin is not the last member, as a
    // comma follows it.
    QVERIFY2(text.contains(QStringLiteral("\n    \"launchAtLogin\": true,\n")), qPrintable(text));
    // Compares the first position of each quoted key. A missing key gives -1, which is not above
    // the starting value of -1 or any later position, so it fails like a key out of order.
    auto inOrder = [&](const QStringList &keys) {
        qsizetype previous = -1;
        for (const QString &key : keys) {
            const qsizetype at = text.indexOf(u'"' + key + u'"');
            if (at <= previous)
                return false;
            previous = at;
        }
        return true;
    };
    // The keys id, name and servers belong to the first preset, so they are found after "presets"
    // and before "unresolvedServiceNames". Within each object the keys are in alphabetical order.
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
    // Saving does not upgrade: the version and the name in the place of an identifier are written
    // as given.
    QTest::newRow("an older version as it is, not upgraded")
        << settings(1, QSet<ServiceID>{ServiceID(QStringLiteral("Wi-Fi"))}, false, {});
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
    const auto saved = store.save(record);
    QVERIFY2(saved.has_value(), qPrintable(errorOf(saved)));
    // Loaded without a resolver, so that the version 1 row is not upgraded on the way back and
    // differences can only come from saving or decoding.
    QCOMPARE(store.load(), record);
    // Neither a temporary file nor a backup may lie beside the document, even after an older
    // version was saved.
    QCOMPARE(QDir(storeDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{documentName});
}

void TestSettingsStore::saveFailuresSayWhatWhereAndWhy_data()
{
    // Root ignores permissions, so each failure is made of things in the way.
    QTest::addColumn<QString>("directory");
    // What stands in the way, relative to the root: a trailing "/" makes a folder, anything else
    // an empty file.
    QTest::addColumn<QString>("blocker");
    // The error must start with step and contain both reason, in any case, and the full form of
    // path.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("path");

    const QString folder = QStringLiteral("config/Nimbrel");
    QTest::newRow("a file where the folder should be")
        << folder << QStringLiteral("config/Nimbrel") << QStringLiteral("Could not create the folder")
        << QStringLiteral("Not a directory") << folder;
    // The obstacle is one level higher, but the error still names the store's own folder, the one
    // it set out to create.
    QTest::newRow("a file above the folder")
        << folder << QStringLiteral("config") << QStringLiteral("Could not create the folder")
        << QStringLiteral("Not a directory") << folder;
    // The reason asks only for the word "directory", so the system's exact wording for this case
    // does not matter.
    QTest::newRow("a folder where the file should be")
        << folder << QStringLiteral("config/Nimbrel/settings.json/") << QStringLiteral("Could not open")
        << QStringLiteral("directory") << QStringLiteral("config/Nimbrel/settings.json");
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

    QVERIFY(!saved.has_value());
    const QString error = saved.error();
    QVERIFY2(error.startsWith(step), qPrintable(error));
    QVERIFY2(error.contains(rootPath(path)), qPrintable(error));
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
    // A failed save leaves the tree as it was, without a temporary file or a partly created
    // folder.
    QCOMPARE(snapshot(), before);
}

void TestSettingsStore::killedSaveLeavesOldOrNewDocument()
{
    // A saver process writes numbered records into the folder, fast, and is killed at a random moment,
    // again and again. After each kill the document must be whole: the one found after the previous kill,
    // or one that this saver wrote, and never older than the last save that the saver saw return.
    constexpr int kills = 200;
    // Gives each round its own range, so a number tells which saver wrote it. Round 3 owns
    // 3,000,000,000 up to but not including 4,000,000,000. The values outgrow 32 bits, hence
    // qint64.
    constexpr qint64 numbersPerSaver = 1'000'000'000;
    // The number found after the last kill that left a document; empty until there has been one.
    std::optional<qint64> previous;

    for (int round = 1; round <= kills; ++round) {
        const qint64 first = round * numbersPerSaver;
        QProcess saver;
        saver.setProgram(QStringLiteral(NIMBREL_SETTINGS_SAVER));
        saver.setArguments({storeDirectory(), QString::number(first)});
        bool started = false;
        int saves = 0;
        std::optional<qint64> lastSaved;
        // Takes complete lines only; a line still arriving stays buffered for the next call.
        // "saving" tells that the saver is at work, and "saved 3000000005" sets lastSaved to the
        // number after its first six characters.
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
        // Reports may arrive several at a time or in pieces, so both conditions are checked again
        // after each read. A saver that ends early or stays silent for a minute fails the test
        // instead of hanging it.
        while (!started || saves < savesBefore) {
            QVERIFY2(saver.waitForReadyRead(60'000), qPrintable(saver.errorString() + saver.readAllStandardError()));
            readReports();
        }
        // The moment of the kill is what the test draws at random; nothing is being waited for here.
        QThread::usleep(QRandomGenerator::global()->bounded(6000));
        saver.kill();
        QVERIFY(saver.waitForFinished(60'000));
        // The saver must have died from the kill; a normal exit would mean that it stopped by
        // itself and the round tested nothing.
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit, saver.readAllStandardError().constData());
        // Reports sent just before the kill can still be waiting in the pipe. Without this last
        // read, lastSaved could be too low and the check against older records would be weaker.
        readReports();

        // A missing document is acceptable only while none has been found in an earlier round and
        // this saver has reported no save. Otherwise contents() returns its marker, decoding fails
        // and so does the test.
        if (!previous && !lastSaved && !somethingAt(documentName))
            continue; // killed before its first save was through
        const auto found = SettingsDocument::decode(contents(documentName));
        QVERIFY2(found.has_value(), qPrintable(QStringLiteral("kill %1: %2").arg(round).arg(errorOf(found))));
        const std::optional<qint64> number = NumberedSettings::numberOf(*found);
        QVERIFY2(number.has_value(), qPrintable(QStringLiteral("kill %1: not a saved record").arg(round)));
        // Rebuilds the full record from its number and compares everything, so a document that
        // decodes but mixes parts of two records is caught.
        QCOMPARE(*found, NumberedSettings::record(*number));
        const bool fromThisSaver = *number >= first && *number < first + numbersPerSaver;
        // The record from the previous round may remain only if this saver reported no finished
        // save; after one, the old document must have been replaced.
        QVERIFY2(
            fromThisSaver || (number == previous && !lastSaved),
            qPrintable(QStringLiteral("kill %1: record %2 was not written in this round").arg(round).arg(*number)));
        // The number may be above lastSaved, since a save can reach the disk before its report is
        // sent. After "saved 3000000004", finding 3000000005 is fine, but 3000000003 means that a
        // finished save was lost.
        QVERIFY2(!lastSaved || *number >= *lastSaved,
                 qPrintable(QStringLiteral("kill %1: record %2 is older than the saved %3")
                                .arg(round)
                                .arg(*number)
                                .arg(lastSaved.value_or(-1))));
        // The next round starts with this document in place, so its number is the only older one
        // accepted then.
        previous = number;
    }
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_SettingsStore.moc"
