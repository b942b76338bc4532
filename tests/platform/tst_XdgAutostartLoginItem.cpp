#include "platform/linux/XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray execLine(const QByteArray &entry)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return line.mid(5);
    }
    return {};
}

} // namespace

class TestXdgAutostartLoginItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registerWritesAnEntryThatRunsTheExecutable();
    void execQuotesAndEscapesThePath_data();
    void execQuotesAndEscapesThePath();
    void unregisterRemovesTheEntry();
    void failuresSayWhatWentWrong();
};

void TestXdgAutostartLoginItem::registerWritesAnEntryThatRunsTheExecutable()
{
    QTemporaryDir dir;
    const QString autostart = dir.filePath("config/autostart");
    XdgAutostartLoginItem item(autostart, "/opt/nimbrel/bin/Nimbrel");

    QVERIFY(item.registerItem().has_value());
    const QString path = autostart + "/org.nimbrel.Nimbrel.desktop";
    QCOMPARE(item.entryPath(), path);
    const QByteArray entry = contents(path);
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    QVERIFY(entry.contains("\nType=Application\n"));
    QVERIFY(entry.contains("\nName=Nimbrel\n"));
    QCOMPARE(execLine(entry), QByteArray("\"/opt/nimbrel/bin/Nimbrel\""));

    // Registering again, also after a move of the executable, replaces the entry and leaves nothing beside it.
    XdgAutostartLoginItem moved(autostart, "/usr/bin/Nimbrel");
    QVERIFY(moved.registerItem().has_value());
    QCOMPARE(execLine(contents(path)), QByteArray("\"/usr/bin/Nimbrel\""));
    QCOMPARE(QDir(autostart).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"org.nimbrel.Nimbrel.desktop"});
}

void TestXdgAutostartLoginItem::execQuotesAndEscapesThePath_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QByteArray>("exec");

    // Inside double quotes ", `, $ and \ take a backslash; % doubles; then the value's own escapes apply, which
    // double every backslash once more.
    QTest::newRow("blank") << "/home/a b/Nimbrel" << QByteArray(R"("/home/a b/Nimbrel")");
    QTest::newRow("double quote") << "/x/\"q\"/Nimbrel" << QByteArray(R"("/x/\\"q\\"/Nimbrel")");
    QTest::newRow("dollar and backtick") << "/x/$HOME`id`" << QByteArray(R"("/x/\\$HOME\\`id\\`")");
    QTest::newRow("backslash") << "/x/a\\b" << QByteArray(R"("/x/a\\\\b")");
    QTest::newRow("percent") << "/x/100%/Nimbrel" << QByteArray(R"("/x/100%%/Nimbrel")");
    QTest::newRow("line break") << "/x/a\nb" << QByteArray(R"("/x/a\nb")");
    QTest::newRow("single quote and semicolon") << "/x/it's;here" << QByteArray(R"("/x/it's;here")");
    QTest::newRow("non-ASCII") << QString::fromUtf8("/home/jürgen/Nimbrel")
                               << QByteArray("\"/home/j\xc3\xbcrgen/Nimbrel\"");
}

void TestXdgAutostartLoginItem::execQuotesAndEscapesThePath()
{
    QFETCH(QString, executable);
    QFETCH(QByteArray, exec);
    QCOMPARE(execLine(XdgAutostartLoginItem::desktopEntry(executable)), exec);
}

void TestXdgAutostartLoginItem::unregisterRemovesTheEntry()
{
    QTemporaryDir dir;
    XdgAutostartLoginItem item(dir.filePath("autostart"), "/usr/bin/Nimbrel");

    // Nothing registered yet, not even the folder: already as asked.
    QVERIFY(item.unregisterItem().has_value());
    QVERIFY(!QFileInfo::exists(dir.filePath("autostart")));

    QVERIFY(item.registerItem().has_value());
    QVERIFY(item.unregisterItem().has_value());
    QVERIFY(!QFileInfo::exists(item.entryPath()));
    QVERIFY(QFileInfo(dir.filePath("autostart")).isDir());
    QVERIFY(item.unregisterItem().has_value());
}

// Made so that they fail for root too: a file where the folder should be, a non-empty folder where the entry
// should be.
void TestXdgAutostartLoginItem::failuresSayWhatWentWrong()
{
    QTemporaryDir dir;
    const QString autostart = dir.filePath("autostart");
    XdgAutostartLoginItem item(autostart, "/usr/bin/Nimbrel");

    QFile blocker(autostart);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto registered = item.registerItem();
    QVERIFY(!registered.has_value());
    QCOMPARE(registered.error(), QString("The folder %1 could not be created: Not a directory.").arg(autostart));
    // With no folder there can be no entry: turning it off has nothing to do.
    QVERIFY(item.unregisterItem().has_value());

    QVERIFY(QFile::remove(autostart));
    QVERIFY(QDir().mkpath(item.entryPath() + "/inside"));
    registered = item.registerItem();
    QVERIFY(!registered.has_value());
    QVERIFY2(registered.error().startsWith(item.entryPath() + " could not be written: "),
             qPrintable(registered.error()));
    const auto unregistered = item.unregisterItem();
    QVERIFY(!unregistered.has_value());
    QCOMPARE(unregistered.error(), item.entryPath() + " could not be removed: Directory not empty.");
}

QTEST_GUILESS_MAIN(TestXdgAutostartLoginItem)
#include "tst_XdgAutostartLoginItem.moc"
