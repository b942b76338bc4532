#include "LoopbackHttpServer.h"
#include "application/updates/Updater.h"
#include "tests/support/RecordingAlerts.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace nimbrel;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

namespace nimbrel {
char *toString(const Alert &alert)
{
    return qstrdup(qPrintable(QStringLiteral("Alert(%1 | %2 | %3 | %4)")
                                  .arg(alert.message, alert.informativeText,
                                       alert.style == Alert::Style::warning ? "warning" : "information",
                                       alert.buttons.join(", "))));
}
} // namespace nimbrel

namespace {

QByteArray feed(const QByteArray &version, const QByteArray &date = {})
{
    const QByteArray dated = date.isEmpty() ? QByteArray() : " date=\"" + date + "\"";
    return "<?xml version=\"1.0\"?>\n<component type=\"desktop-application\"><id>org.nimbrel.Nimbrel</id>"
           "<releases><release version=\"" +
           version + "\"" + dated + "><url>https://nimbrel.org/download/" + version +
           "</url></release></releases></component>";
}

Alert information(const QString &message, const QString &informativeText, const QStringList &buttons = {})
{
    return Alert{
        .message = message, .informativeText = informativeText, .style = Alert::Style::information, .buttons = buttons};
}

Alert failure(const QString &reason)
{
    return Alert{.message = "Nimbrel could not check for updates.",
                 .informativeText = reason,
                 .style = Alert::Style::warning,
                 .buttons = {}};
}

// An updater on settings of its own, a loopback feed at /feed, a clock the test sets, and a browser that records.
// Automatic checks start switched off; the tests of the schedule switch them on before the updater exists.
struct Fixture
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    test::RecordingAlerts alerts;
    LoopbackHttpServer server;
    QDateTime now{QDate(2027, 3, 1), QTime(12, 0), Qt::UTC};
    QList<QUrl> opened;
    bool browserWorks = true;

    Fixture()
    {
        settings.setValue("updates/feedUrl", server.url("/feed").toString());
        settings.setValue("updates/automaticChecksEnabled", false);
    }

    std::unique_ptr<Updater> updater()
    {
        UpdaterOptions options;
        options.runningVersion = "0.2.0";
        options.clock = [this] { return now; };
        options.timeout = 5s;
        options.openUrl = [this](const QUrl &url) {
            opened.append(url);
            return browserWorks;
        };
        return std::make_unique<Updater>(settings, alerts, options);
    }
};

QTimer *scheduleOf(const Updater &updater)
{
    return updater.findChild<QTimer *>("automaticCheckTimer");
}

void fire(QTimer *timer)
{
    QVERIFY(timer->isActive());
    timer->stop();
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkNowShowsTheOutcome_data();
    void checkNowShowsTheOutcome();
    void aBuildWithoutFeedSaysSo();
    void plainHttpOutsideIsRefused();
    void checksAtStartOnlyWhenDue_data();
    void checksAtStartOnlyWhenDue();
    void automaticChecksStaySilentUnlessNewer_data();
    void automaticChecksStaySilentUnlessNewer();
    void checksDailyWhileRunning();
    void askingDuringAnAutomaticCheckShowsItsOutcome();
    void theAutomaticSwitchPersists();
    void aFailedCheckIsKeptUntilOneCompletes();
};

void TestUpdater::checkNowShowsTheOutcome_data()
{
    QTest::addColumn<LoopbackHttpServer::Response>("response");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("browserWorks");
    QTest::addColumn<QList<Alert>>("alerts");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::addColumn<bool>("completed");

    const QUrl download("https://nimbrel.org/download/0.3.0");
    const Alert newer = information("Nimbrel 0.3.0 is available.", "You have version 0.2.0.", {"Download", "Later"});
    QTest::newRow("newer: Download opens its page")
        << LoopbackHttpServer::document(feed("0.3.0")) << QList{0} << true << QList{newer} << QList{download} << true;
    QTest::newRow("newer: Later opens nothing")
        << LoopbackHttpServer::document(feed("0.3.0")) << QList{1} << true << QList{newer} << QList<QUrl>{} << true;
    QTest::newRow("newer: closing the dialog opens nothing")
        << LoopbackHttpServer::document(feed("0.3.0")) << QList<int>{} << true << QList{newer} << QList<QUrl>{} << true;
    QTest::newRow("newer: the browser does not open")
        << LoopbackHttpServer::document(feed("0.3.0")) << QList{0} << false
        << QList{newer, Alert{.message = "The web browser could not be opened.",
                              .informativeText = "Nimbrel 0.3.0 is available at https://nimbrel.org/download/0.3.0",
                              .style = Alert::Style::warning,
                              .buttons = {}}}
        << QList{download} << true;
    QTest::newRow("newer, with its date")
        << LoopbackHttpServer::document(feed("0.3.0", "2027-02-20")) << QList{1} << true
        << QList{information("Nimbrel 0.3.0 is available.",
                             QString("It came out on %1. You have version 0.2.0.")
                                 .arg(QLocale().toString(QDate(2027, 2, 20), QLocale::LongFormat)),
                             {"Download", "Later"})}
        << QList<QUrl>{} << true;
    QTest::newRow("same version") << LoopbackHttpServer::document(feed("0.2.0")) << QList<int>{} << true
                                  << QList{information("Nimbrel is up to date.",
                                                       "Version 0.2.0 is the newest version.")}
                                  << QList<QUrl>{} << true;
    QTest::newRow("same version, written shorter")
        << LoopbackHttpServer::document(feed("0.2")) << QList<int>{} << true
        << QList{information("Nimbrel is up to date.", "Version 0.2.0 is the newest version.")} << QList<QUrl>{}
        << true;
    QTest::newRow("older version in the feed")
        << LoopbackHttpServer::document(feed("0.1.9")) << QList<int>{} << true
        << QList{information("Nimbrel is up to date.", "You have version 0.2.0; the newest release is 0.1.9.")}
        << QList<QUrl>{} << true;
    QTest::newRow("a malformed document")
        << LoopbackHttpServer::document("<component><releases><release version=\"0.3.0\">") << QList<int>{} << true
        << QList{failure("The update feed is damaged and could not be read.")} << QList<QUrl>{} << false;
    QTest::newRow("not found") << LoopbackHttpServer::status(404) << QList<int>{} << true
                               << QList{failure("The update server has no update feed at this address (error 404).")}
                               << QList<QUrl>{} << false;
}

void TestUpdater::checkNowShowsTheOutcome()
{
    QFETCH(LoopbackHttpServer::Response, response);
    QFETCH(QList<int>, answers);
    QFETCH(bool, browserWorks);
    QFETCH(QList<Alert>, alerts);
    QFETCH(QList<QUrl>, opened);
    QFETCH(bool, completed);

    Fixture fixture;
    fixture.server.answer("/feed", response);
    fixture.alerts.answers = answers;
    fixture.browserWorks = browserWorks;
    const std::unique_ptr<Updater> updater = fixture.updater();
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    QSignalSpy dated(updater.get(), &Updater::lastCheckDateChanged);

    updater->checkNow();
    QVERIFY(updater->isChecking());
    QVERIFY(finished.wait());
    QVERIFY(!updater->isChecking());
    QCOMPARE(fixture.alerts.shown, alerts);
    QCOMPARE(fixture.opened, opened);
    QCOMPARE(fixture.server.requests().size(), 1);

    // The date of the last check moves only when the feed was read and compared, and stays for the next start.
    QCOMPARE(dated.size(), completed ? 1 : 0);
    QCOMPARE(updater->lastCheckDate().has_value(), completed);
    if (completed) {
        QCOMPARE(*updater->lastCheckDate(), fixture.now);
        QCOMPARE(fixture.updater()->lastCheckDate(), fixture.now);
    }
}

void TestUpdater::aBuildWithoutFeedSaysSo()
{
    Fixture fixture;
    fixture.settings.setValue("updates/feedUrl", "");
    fixture.settings.setValue("updates/automaticChecksEnabled", true);
    const std::unique_ptr<Updater> updater = fixture.updater();
    QVERIFY(updater->feedUrl().isEmpty());
    QVERIFY(!scheduleOf(*updater)->isActive()); // never checks by itself, though no check was ever made

    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    updater->checkNow();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<UpdateCheckResult>().kind, UpdateCheckResult::Kind::noFeed);
    QCOMPARE(fixture.alerts.shown,
             QList{information("This build has no update feed; updates come with your distribution.", "")});
    QVERIFY(!updater->lastCheckDate());
    QVERIFY(!scheduleOf(*updater)->isActive());
    QVERIFY(fixture.server.requests().isEmpty());
}

void TestUpdater::plainHttpOutsideIsRefused()
{
    Fixture fixture;
    fixture.settings.setValue("updates/feedUrl", "http://updates.example.com/nimbrel.xml");
    const std::unique_ptr<Updater> updater = fixture.updater();
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    updater->checkNow();
    QVERIFY(finished.wait());
    QCOMPARE(fixture.alerts.shown,
             QList{failure("The update feed address must start with https:// so that its answer cannot be forged.")});
    QVERIFY(!updater->lastCheckDate());
}

void TestUpdater::checksAtStartOnlyWhenDue_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("minutesSinceLastCheck"); // -1: never checked
    QTest::addColumn<bool>("due");
    QTest::addColumn<int>("waitMinutes"); // until the timer looks again; -1: no timer

    QTest::newRow("never checked") << true << -1 << true << 0;
    QTest::newRow("last check 25 hours ago") << true << 25 * 60 << true << 0;
    QTest::newRow("last check 23 hours ago") << true << 23 * 60 << false << 60;
    QTest::newRow("last check 23 hours 40 minutes ago") << true << 23 * 60 + 40 << false << 20;
    QTest::newRow("last check 5 minutes ago") << true << 5 << false << 60;
    QTest::newRow("switched off, never checked") << false << -1 << false << -1;
}

void TestUpdater::checksAtStartOnlyWhenDue()
{
    QFETCH(bool, enabled);
    QFETCH(int, minutesSinceLastCheck);
    QFETCH(bool, due);
    QFETCH(int, waitMinutes);

    Fixture fixture;
    fixture.server.answer("/feed", LoopbackHttpServer::document(feed("0.2.0")));
    fixture.settings.setValue("updates/automaticChecksEnabled", enabled);
    const QDateTime lastCheck = fixture.now.addSecs(-60 * minutesSinceLastCheck);
    if (minutesSinceLastCheck >= 0)
        fixture.settings.setValue("updates/lastCheckDate", lastCheck.toString(Qt::ISODateWithMs));

    const std::unique_ptr<Updater> updater = fixture.updater();
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    QTimer *schedule = scheduleOf(*updater);
    QCOMPARE(schedule->isActive(), waitMinutes >= 0);
    if (waitMinutes >= 0)
        QCOMPARE(schedule->interval(), waitMinutes * 60'000);
    QVERIFY(!updater->isChecking()); // the check starts from the event loop, not inside the constructor

    if (due) {
        QVERIFY(finished.wait());
        QCOMPARE(fixture.server.requests().size(), 1);
        QCOMPARE(updater->lastCheckDate(), fixture.now);
        QCOMPARE(schedule->interval(), 60 * 60'000);
    } else {
        QCoreApplication::processEvents();
        QVERIFY(fixture.server.requests().isEmpty());
        QCOMPARE(updater->lastCheckDate().has_value(), minutesSinceLastCheck >= 0);
    }
}

void TestUpdater::automaticChecksStaySilentUnlessNewer_data()
{
    QTest::addColumn<LoopbackHttpServer::Response>("response");
    QTest::addColumn<int>("alerts");
    QTest::addColumn<bool>("completed");

    QTest::newRow("up to date") << LoopbackHttpServer::document(feed("0.2.0")) << 0 << true;
    QTest::newRow("failed") << LoopbackHttpServer::status(500) << 0 << false;
    QTest::newRow("malformed") << LoopbackHttpServer::document("<html/>") << 0 << false;
    QTest::newRow("newer") << LoopbackHttpServer::document(feed("1.0")) << 1 << true;
}

void TestUpdater::automaticChecksStaySilentUnlessNewer()
{
    QFETCH(LoopbackHttpServer::Response, response);
    QFETCH(int, alerts);
    QFETCH(bool, completed);

    Fixture fixture;
    fixture.server.answer("/feed", response);
    fixture.settings.setValue("updates/automaticChecksEnabled", true);
    const std::unique_ptr<Updater> updater = fixture.updater();
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    QVERIFY(finished.wait());
    QCOMPARE(fixture.alerts.shown.size(), alerts);
    QCOMPARE(updater->lastCheckDate().has_value(), completed);
    // A failed attempt is not repeated at once: the timer waits its longest, like after a completed check.
    QCOMPARE(scheduleOf(*updater)->interval(), 60 * 60'000);
}

void TestUpdater::checksDailyWhileRunning()
{
    Fixture fixture;
    fixture.server.answer("/feed", LoopbackHttpServer::document(feed("0.2.0")));
    fixture.settings.setValue("updates/automaticChecksEnabled", true);
    const std::unique_ptr<Updater> updater = fixture.updater();
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    QVERIFY(finished.wait());
    QTimer *schedule = scheduleOf(*updater);

    // The timer wakes every hour to look at the wall clock; nothing happens until a day has passed.
    for (int hour = 1; hour < 24; ++hour) {
        fixture.now = fixture.now.addSecs(3600);
        fire(schedule);
        QVERIFY(!updater->isChecking());
    }
    QCOMPARE(fixture.server.requests().size(), 1);
    // The computer slept: the wall clock jumped past the day while the timer stood still.
    fixture.now = fixture.now.addSecs(3 * 3600);
    fire(schedule);
    QVERIFY(updater->isChecking());
    QVERIFY(finished.wait());
    QCOMPARE(fixture.server.requests().size(), 2);
    QCOMPARE(updater->lastCheckDate(), fixture.now);
    QVERIFY(fixture.alerts.shown.isEmpty());
}

void TestUpdater::askingDuringAnAutomaticCheckShowsItsOutcome()
{
    Fixture fixture;
    fixture.server.answer("/feed", LoopbackHttpServer::document(feed("0.2.0")));
    fixture.settings.setValue("updates/automaticChecksEnabled", true);
    const std::unique_ptr<Updater> updater = fixture.updater();
    QSignalSpy started(updater.get(), &Updater::checkStarted);
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    QVERIFY(started.wait());
    QVERIFY(updater->isChecking());

    updater->checkNow();
    QVERIFY(finished.wait());
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(fixture.server.requests().size(), 1);
    QCOMPARE(fixture.alerts.shown,
             QList{information("Nimbrel is up to date.", "Version 0.2.0 is the newest version.")});
}

void TestUpdater::theAutomaticSwitchPersists()
{
    Fixture fixture;
    fixture.server.answer("/feed", LoopbackHttpServer::document(feed("0.2.0")));
    fixture.settings.remove("updates/automaticChecksEnabled");
    fixture.settings.setValue("updates/lastCheckDate", fixture.now.addSecs(-3600).toString(Qt::ISODateWithMs));
    const std::unique_ptr<Updater> updater = fixture.updater();
    QVERIFY(updater->automaticChecksEnabled()); // on unless switched off
    QVERIFY(scheduleOf(*updater)->isActive());
    QSignalSpy changed(updater.get(), &Updater::automaticChecksEnabledChanged);
    QSignalSpy started(updater.get(), &Updater::checkStarted);

    updater->setAutomaticChecksEnabled(false);
    updater->setAutomaticChecksEnabled(false);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
    QVERIFY(!scheduleOf(*updater)->isActive());
    QVERIFY(!fixture.updater()->automaticChecksEnabled());

    // Switched on again a day later: the check that is now due starts at once.
    fixture.now = fixture.now.addDays(1);
    updater->setAutomaticChecksEnabled(true);
    QCOMPARE(changed.size(), 2);
    QVERIFY(fixture.updater()->automaticChecksEnabled());
    QVERIFY(started.wait());
}

void TestUpdater::aFailedCheckIsKeptUntilOneCompletes()
{
    Fixture fixture;
    fixture.server.answer("/feed", LoopbackHttpServer::status(404));
    const std::unique_ptr<Updater> updater = fixture.updater();
    QVERIFY(updater->hasFeed());
    QCOMPARE(updater->lastCheckFailure(), std::nullopt);
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    QSignalSpy failures(updater.get(), &Updater::lastCheckFailureChanged);

    updater->checkNow();
    QVERIFY(finished.wait());
    const UpdateCheckFailure failure{fixture.now, "The update server has no update feed at this address (error 404)."};
    QCOMPARE(updater->lastCheckFailure(), failure);
    QCOMPARE(failures.size(), 1);
    // Kept for the next start, and replaced by a later failure.
    QCOMPARE(fixture.updater()->lastCheckFailure(), failure);
    fixture.now = fixture.now.addSecs(60);
    fixture.server.answer("/feed", LoopbackHttpServer::document("<component><releases><release version=\"0.3.0\">"));
    updater->checkNow();
    QVERIFY(finished.wait());
    QCOMPARE(updater->lastCheckFailure(),
             (UpdateCheckFailure{fixture.now, "The update feed is damaged and could not be read."}));
    QCOMPARE(updater->lastCheckDate(), std::nullopt);

    // A check that completes ends it.
    fixture.server.answer("/feed", LoopbackHttpServer::document(feed("0.2.0")));
    updater->checkNow();
    QVERIFY(finished.wait());
    QCOMPARE(updater->lastCheckFailure(), std::nullopt);
    QCOMPARE(failures.size(), 3);
    QCOMPARE(fixture.updater()->lastCheckFailure(), std::nullopt);

    // A build without a feed has nothing to fail.
    fixture.settings.setValue("updates/feedUrl", "");
    QVERIFY(!updater->hasFeed());
    updater->checkNow();
    QCOMPARE(updater->lastCheckFailure(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_Updater.moc"
