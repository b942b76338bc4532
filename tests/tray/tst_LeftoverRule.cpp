/*
 * Tests the offer to remove a leftover sudo rule file: when it is made, what each answer leads to
 * and which result is reported. The tests that make an offer build a Fixture with its own rule
 * path and settings, then hand both to offerRemovalIfPresent with a presenter and a runner.
 * RecordingAlerts gives prepared answers and keeps the alerts shown; MessageBoxPresenter opens a
 * real box where the way of closing it matters. The runner performs or fakes the removal and calls
 * finished, upon which a second alert tells whether the file is gone.
 */
#include "application/tray/LeftoverRule.h"
#include "application/tray/MessageBoxPresenter.h"
#include "tests/support/RecordingAlerts.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The key as earlier versions wrote it, which users' files still hold.
static const QString declinedKey = QStringLiteral("org.nimbrel.Nimbrel.leftoverRuleDeclined");

using namespace nimbrel;

namespace {

// Settings in an INI file that counts nothing but lets the test see whether the key was ever written.
struct Fixture
{
    // Declared first because the paths below are built from it. Members are destroyed in reverse
    // order, so the settings write their file before the directory is deleted.
    QTemporaryDir dir;
    // Only a path until createRule() makes the file.
    QString rule = dir.filePath("brambel");
    QSettings storedOptions{dir.filePath("defaults.ini"), QSettings::IniFormat};
    QList<QStringList> commands;

    void createRule() const
    {
        QFile file(rule);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("user ALL=(ALL) NOPASSWD: /usr/sbin/networksetup\n");
    }

    // Records the command and ends at once, having removed the file or not.
    LeftoverRule::Runner runner(bool removes)
    {
        // Captures the fixture, which must therefore outlive the offer. As finished is called
        // before the runner returns, the result alert is already there when offerRemovalIfPresent
        // returns, and tests can count alerts without waiting.
        return [this, removes](const QString &program, const QStringList &arguments,
                               const std::function<void()> &finished) {
            commands.append(QStringList{program} + arguments);
            // The rule's path is the last argument of the removal command.
            if (removes)
                QFile::remove(arguments.last());
            finished();
        };
    }

    // Shows the offer in a real message box and does this to it once it is up.
    void offerInAMessageBox(MessageBoxPresenter &presenter, const std::function<void(QMessageBox &)> &act)
    {
        // The offer blocks in the box's own event loop, so the box can be reached only from a
        // timer that fires inside that loop. Until the box is up activeModalWidget() gives nothing
        // to cast, and the next tick tries again.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Stopped first, so that a tick during act cannot act on the box a second time.
                poll.stop();
                act(*box);
            }
        });
        poll.start();
        LeftoverRule::offerRemovalIfPresent(presenter, storedOptions, rule, runner(false));
    }
};

} // namespace

class TestLeftoverRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noFileDoesNothing();
    void declinedMeansNoOffer();
    void leaveItSetsTheFlag();
    void anOfferWithoutAnAnswerRecordsNothing();
    void escapeAndTheCloseButtonLeaveIt_data();
    void escapeAndTheCloseButtonLeaveIt();
    void quittingWhileTheOfferIsOpenRecordsNothing();
    void theRemovalLetsTheEventLoopRun();
    void removeReportsByTheFile_data();
    void removeReportsByTheFile();
    void productionCommandIsFixed();
    void runnerThatCannotStartIsSwallowed();
};

void TestLeftoverRule::noFileDoesNothing()
{
    Fixture f;
    test::RecordingAlerts presenter;
    // An odd value rather than true or false, so that any write to the key would show.
    f.storedOptions.setValue(declinedKey, "not a boolean the code would ever write");
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule, f.runner(true));
    QVERIFY(presenter.shown.isEmpty());
    QVERIFY(f.commands.isEmpty());
    QCOMPARE(f.storedOptions.value(declinedKey).toString(), "not a boolean the code would ever write");
}

void TestLeftoverRule::declinedMeansNoOffer()
{
    Fixture f;
    f.createRule();
    f.storedOptions.setValue(declinedKey, true);
    test::RecordingAlerts presenter;
    // The runner would delete the file, so the file still being there shows that it was not run.
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule, f.runner(true));
    QVERIFY(presenter.shown.isEmpty());
    QVERIFY(QFile::exists(f.rule));
}

void TestLeftoverRule::leaveItSetsTheFlag()
{
    Fixture f;
    f.createRule();
    test::RecordingAlerts presenter;
    // Answers are indexes into the offer's buttons: 0 is "Remove", 1 is "Leave It".
    presenter.answers = {1};
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule, f.runner(true));

    // Just the offer: leaving the rule is not followed by a result alert.
    QCOMPARE(presenter.shown.size(), 1);
    const Alert &offer = presenter.shown.first();
    QCOMPARE(offer.message, "Remove the old passwordless-sudo rule?");
    QCOMPARE(offer.informativeText,
             "An earlier version of Nimbrel installed a rule at " + f.rule +
                 " so it could change DNS without a password.\n\nThis version uses NetworkManager's own configuration "
                 "interface instead and never runs those commands, so that rule now grants passwordless root for "
                 "nothing. Any program running as you can still use it.\n\nRemoving it asks for your password once.");
    QCOMPARE(offer.buttons, (QStringList{"Remove", "Leave It"}));
    QCOMPARE(offer.style, Alert::Style::warning);
    QVERIFY(f.commands.isEmpty());
    QCOMPARE(f.storedOptions.value(declinedKey).toBool(), true);

    // The next start offers nothing.
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule, f.runner(true));
    // The file is still there, so it is the stored flag alone that holds back the second offer.
    QCOMPARE(presenter.shown.size(), 1);
}

void TestLeftoverRule::anOfferWithoutAnAnswerRecordsNothing()
{
    Fixture f;
    f.createRule();
    test::RecordingAlerts presenter;
    // Stands for an alert that ended without a button being chosen, which must not count as "Leave
    // It".
    presenter.answers = {-1};
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule, f.runner(true));
    QCOMPARE(presenter.shown.size(), 1);
    QVERIFY(f.commands.isEmpty());
    // Asks for the key itself, since toBool() would give false for a missing key and for a stored
    // false alike.
    QVERIFY(!f.storedOptions.contains(declinedKey));
}

void TestLeftoverRule::escapeAndTheCloseButtonLeaveIt_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("the close button") << false;
}

// Dismissing the box by hand counts as "Leave It", so the flag is stored and the offer does not
// return. Quitting the application, tested below, closes the box too but must store nothing.
void TestLeftoverRule::escapeAndTheCloseButtonLeaveIt()
{
    QFETCH(bool, escape);
    Fixture f;
    f.createRule();
    MessageBoxPresenter presenter;
    f.offerInAMessageBox(presenter, [escape](QMessageBox &box) {
        if (escape)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            box.close();
    });
    QVERIFY(f.commands.isEmpty());
    QCOMPARE(f.storedOptions.value(declinedKey).toBool(), true);
}

void TestLeftoverRule::quittingWhileTheOfferIsOpenRecordsNothing()
{
    Fixture f;
    f.createRule();
    MessageBoxPresenter presenter;
    // The offer is made from the running event loop, as at start; quitting closes the box as Escape would.
    QTimer::singleShot(0, [&] { f.offerInAMessageBox(presenter, [](QMessageBox &) { QCoreApplication::quit(); }); });
    // Keeps the test from hanging: if quitting does not end the loop, exit code 1 does so after
    // five seconds and the comparison with 0 fails.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    // The offer runs in a handler called from this loop, so it has returned by the time exec()
    // does and the checks below see its final state.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(f.commands.isEmpty());
    QVERIFY(!f.storedOptions.contains(declinedKey));
}

void TestLeftoverRule::theRemovalLetsTheEventLoopRun()
{
    Fixture f;
    f.createRule();
    test::RecordingAlerts presenter;
    presenter.answers = {0};
    // Stands in for pkexec while its password prompt is open.
    const auto slowRemoval = [](const QString &, const QStringList &arguments, std::function<void()> finished) {
        // The path is passed as an argument of its own, which sh -c makes available as $0, so it
        // needs no escaping inside the script. The file lives for 0.3 seconds more.
        LeftoverRule::start("/bin/sh", {"-c", "sleep 0.3 && rm -f \"$0\"", arguments.last()}, std::move(finished));
    };
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule, slowRemoval);
    // One alert and the file still present: the call came back while the removal was still
    // running.
    QCOMPARE(presenter.shown.size(), 1);
    QVERIFY(QFile::exists(f.rule));

    bool ticked = false;
    QTimer::singleShot(50, [&] { ticked = true; });
    // Runs the event loop until the result alert arrives. The 50 ms timer is due well before the
    // 300 ms removal ends, so it must have fired by then.
    QTRY_COMPARE(presenter.shown.size(), 2);
    QVERIFY(ticked);
    QCOMPARE(presenter.shown.last().message, "Removed");
    QVERIFY(!f.storedOptions.contains(declinedKey));
}

void TestLeftoverRule::removeReportsByTheFile_data()
{
    QTest::addColumn<bool>("runnerRemoves");
    QTest::addColumn<Alert>("result");

    QTest::newRow("removed")
        << true << Alert{"Removed", "The old rule is gone. Nimbrel no longer needs it.", Alert::Style::information, {}};
    // The data function has no fixture yet, so %1 keeps the place of the rule's path, which the
    // test fills in.
    QTest::newRow("password prompt cancelled")
        << false << Alert{"Couldn't remove it", "Remove it manually with:\n\nsudo rm %1", Alert::Style::warning, {}};
}

void TestLeftoverRule::removeReportsByTheFile()
{
    QFETCH(bool, runnerRemoves);
    QFETCH(Alert, result);
    Fixture f;
    f.createRule();
    test::RecordingAlerts presenter;
    presenter.answers = {0};
    // Both rows answer "Remove" and both runners call finished in the same way; only the file
    // differs, so the result alert has to come from looking at it.
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule, f.runner(runnerRemoves));

    // Exactly one command, with the path as a separate argument.
    QCOMPARE(f.commands, (QList<QStringList>{{"/usr/bin/pkexec", "/bin/rm", "-f", f.rule}}));
    QCOMPARE(presenter.shown.size(), 2);
    result.informativeText = result.informativeText.arg(f.rule);
    QCOMPARE(presenter.shown.last(), result);
    // "Remove" never records a refusal: after a failure the offer comes back next time.
    QVERIFY(!f.storedOptions.contains(declinedKey));
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule, f.runner(false));
    // After a removal there is no file and so no new offer: still 2 alerts. After a failure the
    // file remains and the offer is shown again, which makes 3.
    QCOMPARE(presenter.shown.size(), runnerRemoves ? 2 : 3);
}

// Only compares the command for the real path and runs nothing, while the other tests work on a
// temporary file.
void TestLeftoverRule::productionCommandIsFixed()
{
    QCOMPARE(LeftoverRule::removalCommand(LeftoverRule::rulePath),
             (QStringList{"/usr/bin/pkexec", "/bin/rm", "-f", "/etc/sudoers.d/brambel"}));
}

void TestLeftoverRule::runnerThatCannotStartIsSwallowed()
{
    Fixture f;
    f.createRule();
    test::RecordingAlerts presenter;
    presenter.answers = {0};
    // A program that cannot be started must still lead to finished being called; otherwise no
    // second alert would come and the wait below would time out. The file is untouched, so the
    // result is the same as for a cancelled prompt.
    LeftoverRule::offerRemovalIfPresent(presenter, f.storedOptions, f.rule,
                                        [](const QString &, const QStringList &args, std::function<void()> finished) {
                                            LeftoverRule::start(QStringLiteral("/nonexistent/pkexec"), args,
                                                                std::move(finished));
                                        });
    QTRY_COMPARE(presenter.shown.size(), 2);
    QCOMPARE(presenter.shown.last().message, "Couldn't remove it");
}

// With the widgets module this main creates a QApplication, which the real message boxes need.
QTEST_MAIN(TestLeftoverRule)
#include "tst_LeftoverRule.moc"
