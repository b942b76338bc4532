/*
 * Runs a SettingsCache over a real SettingsStore in a temporary folder and checks when it may hand
 * out the record it already has. init() saves a first record, then each test sets m_now, the
 * cache's clock, loads, changes the file and loads again. Whether a load decoded the file is told
 * by comparing the storage of two returned records, not their values. settle() has to run before a
 * load whose record is expected to be kept.
 */
#include "core/SettingsCache.h"
#include "core/SettingsDocument.h"
#include "tests/core/FifoReaderRelease.h"
#include "tests/support/OpenRefusals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace nimbrel;
using namespace nimbrel::test;

namespace {

const ServiceID office(QStringLiteral("7B2C3D4E-0000-4000-8000-0000000000FF"));

// A record whose document has the same length for every three-letter name.
AppSettings named(const QString &presetName)
{
    AppSettings settings;
    settings.presets = {DNSPreset{QUuid::fromString(QLatin1StringView("0F6F8A52-8C71-4C1F-9D0B-6E8D4E7B1A10")),
                                  presetName,
                                  {QStringLiteral("9.9.9.9")}}};
    return settings;
}

// The same record, not one decoded again: the two share their list of presets.
bool sameRecord(const AppSettings &one, const AppSettings &other)
{
    // QList shares its storage between copies, and constData() never detaches it. Copies of one
    // decoded record therefore give the same pointer, while two decodings give different ones even
    // when their contents are equal.
    return one.presets.constData() == other.presets.constData();
}

bool setModified(const QString &path, qint64 ns)
{
    // The first entry leaves the access time alone. The second splits the nanoseconds:
    // 5'000'000'007 becomes 5 seconds and 7 nanoseconds.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncating keeps the same file under the name, where a rename would bring in another one.
    // The file is closed on return, so a time set afterwards is not overwritten by a late flush.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// The menu's reads of the settings file: decoded again exactly when the file changed. The clock is the test's,
// so that a stamp is settled (or not) when the test says so.
class TestSettingsCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void unchangedFileIsDecodedOnce();
    void fileChangedWithinTheSettleTimeIsReadAgain();
    void changesShowAtTheNextLoad_data();
    void changesShowAtTheNextLoad();
    void pendingNamesAreStillResolved();
    void fileThatCannotBeReadNowIsReadAgainLater();
    void fifoIsNeverOpened();

private:
    QString path() const { return m_store->documentPath(); }
    // A clock long past the file's last change.
    void settle() { m_now = FileStamp::of(path()).value_or(FileStamp{}).changedNs + 10 * FileStamp::settleNs; }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<SettingsCache> m_cache;
    // In nanoseconds, on the same scale as a stamp's changedNs.
    qint64 m_now = 0;
    SettingsStore::NameResolver m_noNames = [](const QStringList &) { return QHash<QString, ServiceID>{}; };
};

void TestSettingsCache::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_store = std::make_unique<SettingsStore>(m_folder->path());
    // The clock reads m_now at each call, so a test moves time just by assigning to it.
    m_cache = std::make_unique<SettingsCache>(*m_store, [this] { return m_now; });
    QVERIFY(m_store->save(named("One")));
}

void TestSettingsCache::unchangedFileIsDecodedOnce()
{
    settle();
    const AppSettings first = m_cache->load(m_noNames);
    const AppSettings second = m_cache->load(m_noNames);
    QCOMPARE(first, named("One"));
    QVERIFY(sameRecord(first, second));
    // The store itself reads the file every time.
    QVERIFY(!sameRecord(m_store->load(), m_store->load()));
}

void TestSettingsCache::fileChangedWithinTheSettleTimeIsReadAgain()
{
    // A change in the same step of the file system's clock could leave the stamp as it is: not trusted yet.
    m_now = FileStamp::of(path())->changedNs + 1'000'000;
    // The clock stands 1 ms after the change, too soon for the record to be kept, so both loads
    // decode the file.
    const AppSettings first = m_cache->load(m_noNames);
    const AppSettings second = m_cache->load(m_noNames);
    QCOMPARE(second, named("One"));
    QVERIFY(!sameRecord(first, second));
    QVERIFY(!m_cache->isCurrent());

    settle();
    const AppSettings third = m_cache->load(m_noNames);
    // The load above filled the cache under a settled stamp; this one must reuse its record.
    QVERIFY(sameRecord(third, m_cache->load(m_noNames)));
    QVERIFY(m_cache->isCurrent());
}

void TestSettingsCache::changesShowAtTheNextLoad_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<AppSettings>("expected");

    QTest::newRow("saved through the store, as the settings window does") << "save" << named("Two");
    QTest::newRow("rewritten in place by another program, same size and modification time")
        << "in place" << named("Two");
    QTest::newRow("replaced by a rename, same size and modification time") << "rename" << named("Two");
    QTest::newRow("removed") << "remove" << AppSettings::seeded();
    QTest::newRow("made unreadable by another program") << "garbage" << AppSettings::seeded();
}

void TestSettingsCache::changesShowAtTheNextLoad()
{
    QFETCH(QString, change);
    QFETCH(AppSettings, expected);

    settle();
    QCOMPARE(m_cache->load(m_noNames), named("One"));
    QVERIFY(m_cache->isCurrent());
    // Taken before the change, so that the branches below can put the old time back.
    const qint64 modified = FileStamp::of(path())->modifiedNs;
    const QByteArray two = SettingsDocument::encode(named("Two"));
    // With unequal lengths the size alone would give the change away, and the rows that promise
    // the same size would prove nothing.
    QCOMPARE(two.size(), SettingsDocument::encode(named("One")).size());

    if (change == "save") {
        QVERIFY(m_store->save(named("Two")));
    } else if (change == "in place") {
        QVERIFY(writeInPlace(path(), two));
        // Restoring the modification time itself updates the change time, which a program cannot
        // set back this way.
        QVERIFY(setModified(path(), modified));
    } else if (change == "rename") {
        const QString other = path() + ".new";
        QVERIFY(writeInPlace(other, two));
        QVERIFY(setModified(other, modified));
        // std::rename replaces an existing target, which QFile::rename refuses to do.
        QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData()) == 0);
    } else if (change == "remove") {
        QVERIFY(QFile::remove(path()));
    } else {
        // As long as the real document, so that here too the size stays the same.
        QVERIFY(writeInPlace(path(), QByteArray(two.size(), '#')));
        QVERIFY(setModified(path(), modified));
    }

    QVERIFY(!m_cache->isCurrent());
    QCOMPARE(m_cache->load(m_noNames), expected);
}

void TestSettingsCache::pendingNamesAreStillResolved()
{
    AppSettings pending = named("One");
    pending.visibleServices = QSet<ServiceID>{};
    pending.unresolvedServiceNames = {QStringLiteral("Office")};
    QVERIFY(m_store->save(pending));
    settle();
    QCOMPARE(m_cache->load(m_noNames), pending);

    // The file has not changed, but the network now knows the name.
    const AppSettings resolved = m_cache->load([](const QStringList &) {
        return QHash<QString, ServiceID>{{QStringLiteral("Office"), office}};
    });
    QCOMPARE(resolved.visibleServices, QSet<ServiceID>{office});
    QVERIFY(resolved.unresolvedServiceNames.isEmpty());
    // The resolved names also went into the file: a plain load of the store finds them there.
    QCOMPARE(m_store->load(), resolved);
}

void TestSettingsCache::fileThatCannotBeReadNowIsReadAgainLater()
{
    settle();
    {
        // Holds only to the end of this block; the load after it can open files again.
        const DescriptorsExhausted exhausted;
        QVERIFY(exhausted.active());
        QCOMPARE(m_cache->load(m_noNames), AppSettings::seeded());
    }
    // The file stayed where it was, and the defaults that stood in for it were not kept for its stamp.
    QCOMPARE(m_cache->load(m_noNames), named("One"));
    // A document moved aside would show here as a second entry.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"settings.json"});
}

void TestSettingsCache::fifoIsNeverOpened()
{
    QVERIFY(QFile::remove(path()));
    const FifoReaderRelease fifo(path());
    QVERIFY(fifo.made());
    settle();

    // Loaded twice, because defaults given once must not lead to an open the next time.
    QCOMPARE(m_cache->load(m_noNames), AppSettings::seeded());
    QCOMPARE(m_cache->load(m_noNames), AppSettings::seeded());

    QVERIFY2(!fifo.opened(), "the FIFO was opened, and the menu waited for a writer");
    struct stat status
    {};
    // lstat looks at the name without opening it: the FIFO is still there, neither moved nor
    // replaced.
    QVERIFY(::lstat(QFile::encodeName(path()).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
}

QTEST_GUILESS_MAIN(TestSettingsCache)
#include "tst_SettingsCache.moc"
