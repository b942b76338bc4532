#include "application/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondInstanceIsRefused();
    void lockOfAnEndedProcessIsTakenOver();
    void secondStartAsksTheFirstForItsSettings();
};

void TestSingleInstance::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nimbrel.lock");
    {
        SingleInstance first(path);
        QVERIFY(first.acquire());
        SingleInstance second(path);
        QVERIFY(!second.acquire());
    }
    // Once the first one ends, a new start succeeds.
    SingleInstance third(path);
    QVERIFY(third.acquire());
}

void TestSingleInstance::lockOfAnEndedProcessIsTakenOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nimbrel.lock");
    QFile lock(path);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // QLockFile's own format: pid, application name, host name. No process has this pid.
    lock.write("4194303\nNimbrel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    SingleInstance instance(path);
    QVERIFY(instance.acquire());
}

void TestSingleInstance::secondStartAsksTheFirstForItsSettings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nimbrel.lock");
    SingleInstance first(path);
    QVERIFY(first.acquire());
    QSignalSpy asked(&first, &SingleInstance::showSettingsRequested);

    SingleInstance second(path);
    QVERIFY(!second.acquire());
    QVERIFY(second.askRunningToShowSettings());
    QCOMPARE(asked.size(), 1);
    // The socket is its owner's alone.
    QCOMPARE(QFileInfo(path + ".socket").permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());

    // Nobody answering (the first one hung, or was killed and its socket left): the second start says so.
    QFile::remove(path + ".socket");
    QVERIFY(!second.askRunningToShowSettings());
    QCOMPARE(asked.size(), 1);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
