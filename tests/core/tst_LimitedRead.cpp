/*
 * Checks reading with an upper bound on size, and opening a path only if it leads to a regular
 * file. The first two tests give upTo() a buffer and an endless device and look at both the result
 * and the position reached. The last one sets up one of each kind of path in a temporary folder
 * and opens the one its row names.
 */
#include "core/LimitedRead.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace nimbrel;

class TestLimitedRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsUpToTheBound_data();
    void readsUpToTheBound();
    void anEndlessDeviceStopsAtTheBound();
    void opensOnlyRegularFiles_data();
    void opensOnlyRegularFiles();
};

void TestLimitedRead::readsUpToTheBound_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<bool>("read");

    // The bound is inclusive: 100 bytes with a bound of 100 are read, 101 are refused. An empty
    // device gives an empty result, not an error.
    QTest::newRow("nothing") << qint64(0) << qint64(100) << true;
    QTest::newRow("exactly the bound") << qint64(100) << qint64(100) << true;
    QTest::newRow("one byte more") << qint64(101) << qint64(100) << false;
    // The larger sizes make sure the bound applies to the running total and not to each single
    // read.
    QTest::newRow("the bound over several reads") << qint64(300000) << qint64(300000) << true;
    QTest::newRow("one byte more over several reads") << qint64(300001) << qint64(300000) << false;
}

void TestLimitedRead::readsUpToTheBound()
{
    QFETCH(qint64, size);
    QFETCH(qint64, bound);
    QFETCH(bool, read);

    QByteArray bytes(size, 'a');
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const auto result = LimitedRead::upTo(device, bound);
    if (read) {
        QCOMPARE(result, bytes);
    } else {
        QVERIFY(!result);
        QCOMPARE(result.error(), LimitedRead::Failure::tooLarge);
        // Reading stopped one byte beyond the bound.
        QCOMPARE(device.pos(), bound + 1);
    }
}

void TestLimitedRead::anEndlessDeviceStopsAtTheBound()
{
    // This device never reports an end, so the call returns only if it stops by itself.
    QFile zero(QStringLiteral("/dev/zero"));
    QVERIFY(zero.open(QIODevice::ReadOnly));
    const auto result = LimitedRead::upTo(zero, 1024 * 1024);
    QVERIFY(!result);
    QCOMPARE(result.error(), LimitedRead::Failure::tooLarge);
}

void TestLimitedRead::opensOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error"); // empty: opened

    QTest::newRow("a regular file") << "presets.json" << QString();
    QTest::newRow("a link to a regular file") << "link.json" << QString();
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang the test here.
    QTest::newRow("a FIFO no one writes to: not waited for") << "fifo"
                                                             << "not a regular file";
    QTest::newRow("a folder") << "folder"
                              << "not a regular file";
    QTest::newRow("a device") << "/dev/null"
                              << "not a regular file";
    QTest::newRow("nothing there") << "missing.json"
                                   << "No such file or directory";
}

void TestLimitedRead::opensOnlyRegularFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QFile made(dir.filePath("presets.json"));
    QVERIFY(made.open(QIODevice::WriteOnly));
    QCOMPARE(made.write("{}"), 2);
    // Closing flushes the two bytes to disk, so the later read through another QFile finds them.
    made.close();
    QVERIFY(QFile::link(dir.filePath("presets.json"), dir.filePath("link.json")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    QVERIFY(QDir(dir.path()).mkdir("folder"));

    QFile file;
    // Names that start with a slash, such as /dev/null, are used as they are; the others are
    // looked up in the temporary folder.
    const auto opened = LimitedRead::openRegularFile(file, name.startsWith(u'/') ? name : dir.filePath(name));
    if (error.isEmpty()) {
        QVERIFY(opened);
        // The file is handed back open and at its start, ready for upTo().
        QCOMPARE(LimitedRead::upTo(file, 100), QByteArray("{}"));
    } else {
        QVERIFY(!opened);
        QCOMPARE(opened.error(), error);
        // After a refusal the caller has nothing to close.
        QVERIFY(!file.isOpen());
    }
}

QTEST_GUILESS_MAIN(TestLimitedRead)
#include "tst_LimitedRead.moc"
