#include "application/checks/CheckOptions.h"
#include "application/updates/Updater.h"
#include "tests/support/ManagedFolder.h"
#include "tests/support/RecordingAlerts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace nimbrel;

namespace {

// Where each General option the administrator can lock is kept in the application's QSettings, as a line of the
// file's group.
struct Kept
{
    QByteArray group;
    QByteArray key;
};

Kept keptAs(const QString &option)
{
    if (option == QLatin1StringView("showNotifications"))
        return {"checks", "notifications"};
    if (option == QLatin1StringView("switchesExclusively"))
        return {"switch", "onlyChosenServers"};
    return {"updates", "automaticChecksEnabled"};
}

void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The value a General option has where the user's QSettings file and the system-wide one (of $XDG_CONFIG_DIRS)
// disagree, with and without the administrator's lock, read as the tray and the window read it.
class TestLockedOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aLockedOptionTakesTheSystemsValueOverTheUsers_data();
    void aLockedOptionTakesTheSystemsValueOverTheUsers();

private:
    // Qt looks for the user's and the system-wide files once per process: both folders are the test's own from the
    // start, and every row has files of an application name of its own.
    QTemporaryDir m_home;
    std::optional<test::ManagedFolder> m_system;
};

void TestLockedOptions::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    m_system.emplace();
}

void TestLockedOptions::aLockedOptionTakesTheSystemsValueOverTheUsers_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QByteArray>("user");   // the user's own value, if any
    QTest::addColumn<QByteArray>("system"); // the system-wide file's, if any
    QTest::addColumn<bool>("expected");

    // Built in: notifications on, every lookup to the chosen servers off, automatic update checks on.
    for (const QString option : {"showNotifications", "switchesExclusively", "automaticallyChecksForUpdates"}) {
        const bool builtIn = option != QLatin1StringView("switchesExclusively");
        const QByteArray on = builtIn ? "false" : "true"; // the value that differs from the built-in one
        const QByteArray off = builtIn ? "true" : "false";
        const QByteArray name = option.toUtf8();
        QTest::addRow("%s: unlocked, the user's value over the system's", name.constData())
            << option << false << on << off << !builtIn;
        QTest::addRow("%s: unlocked and unset, the system's value", name.constData())
            << option << false << QByteArray() << on << !builtIn;
        QTest::addRow("%s: locked, the system's value over the user's", name.constData())
            << option << true << off << on << !builtIn;
        QTest::addRow("%s: locked without a system value, the built-in one over the user's", name.constData())
            << option << true << on << QByteArray() << builtIn;
    }
}

void TestLockedOptions::aLockedOptionTakesTheSystemsValueOverTheUsers()
{
    QFETCH(QString, option);
    QFETCH(bool, locked);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(bool, expected);

    static int row = 0;
    const QString application = QStringLiteral("row-%1").arg(++row);
    const Kept kept = keptAs(option);
    const QString fileName = "Nimbrel/" + application + ".conf";
    if (!user.isEmpty())
        write(m_home.filePath(fileName), '[' + kept.group + "]\n" + kept.key + '=' + user + '\n');
    if (!system.isEmpty())
        write(m_system->path(fileName), '[' + kept.group + "]\n" + kept.key + '=' + system + '\n');
    m_system->put("policy.json", locked ? R"({"lockedOptions": [")" + option.toUtf8() + "\"]}" : "{}");

    QSettings settings(QStringLiteral("Nimbrel"), application);
    QCOMPARE(settings.fileName(), m_home.filePath(fileName));
    if (option == QLatin1StringView("automaticallyChecksForUpdates")) {
        test::RecordingAlerts alerts;
        const Updater updater(settings, alerts);
        QCOMPARE(updater.automaticChecksEnabled(), expected);
    } else {
        const CheckOptions options(settings);
        QCOMPARE(option == QLatin1StringView("showNotifications") ? options.showsNotifications()
                                                                  : options.switchesExclusively(),
                 expected);
    }
}

QTEST_GUILESS_MAIN(TestLockedOptions)
#include "tst_LockedOptions.moc"
