#include "application/LeftoverRule.h"
#include "tests/support/RecordingAlerts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;

namespace {

// Settings in an INI file that counts nothing but lets the test see whether the key was ever written.
struct Fixture
{
    QTemporaryDir dir;
    QString rule = dir.filePath("brambel");
    QSettings defaults{dir.filePath("defaults.ini"), QSettings::IniFormat};
    QList<QStringList> commands;

    void createRule() const
    {
        QFile file(rule);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("user ALL=(ALL) NOPASSWD: /usr/sbin/networksetup\n");
    }

    LeftoverRule::Runner runner(bool removes)
    {
        return [this, removes](const QString &program, const QStringList &arguments) {
            commands.append(QStringList{program} + arguments);
            if (removes)
                QFile::remove(arguments.last());
        };
    }
};

} // namespace

class TestLeftoverRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noFileDoesNothing();
    void declinedMeansNoOffer();
    void leaveItSetsTheFlag_data();
    void leaveItSetsTheFlag();
    void removeReportsByTheFile_data();
    void removeReportsByTheFile();
    void productionCommandIsFixed();
    void runnerThatCannotStartIsSwallowed();
};

void TestLeftoverRule::noFileDoesNothing()
{
    Fixture f;
    test::RecordingAlerts presenter;
    f.defaults.setValue(LeftoverRule::declinedKey, "not a boolean the code would ever write");
    LeftoverRule::offerRemovalIfPresent(presenter, f.defaults, f.rule, f.runner(true));
    QVERIFY(presenter.shown.isEmpty());
    QVERIFY(f.commands.isEmpty());
    QCOMPARE(f.defaults.value(LeftoverRule::declinedKey).toString(), "not a boolean the code would ever write");
}

void TestLeftoverRule::declinedMeansNoOffer()
{
    Fixture f;
    f.createRule();
    f.defaults.setValue(LeftoverRule::declinedKey, true);
    test::RecordingAlerts presenter;
    LeftoverRule::offerRemovalIfPresent(presenter, f.defaults, f.rule, f.runner(true));
    QVERIFY(presenter.shown.isEmpty());
    QVERIFY(QFile::exists(f.rule));
}

void TestLeftoverRule::leaveItSetsTheFlag_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Leave It") << 1;
    QTest::newRow("closed without an answer") << -1;
}

void TestLeftoverRule::leaveItSetsTheFlag()
{
    QFETCH(int, answer);
    Fixture f;
    f.createRule();
    test::RecordingAlerts presenter;
    presenter.answers = {answer};
    LeftoverRule::offerRemovalIfPresent(presenter, f.defaults, f.rule, f.runner(true));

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
    QCOMPARE(f.defaults.value(LeftoverRule::declinedKey).toBool(), true);

    // The next start offers nothing.
    LeftoverRule::offerRemovalIfPresent(presenter, f.defaults, f.rule, f.runner(true));
    QCOMPARE(presenter.shown.size(), 1);
}

void TestLeftoverRule::removeReportsByTheFile_data()
{
    QTest::addColumn<bool>("runnerRemoves");
    QTest::addColumn<Alert>("result");

    QTest::newRow("removed")
        << true << Alert{"Removed", "The old rule is gone. Nimbrel no longer needs it.", Alert::Style::information, {}};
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
    LeftoverRule::offerRemovalIfPresent(presenter, f.defaults, f.rule, f.runner(runnerRemoves));

    QCOMPARE(f.commands, (QList<QStringList>{{"/usr/bin/pkexec", "/bin/rm", "-f", f.rule}}));
    QCOMPARE(presenter.shown.size(), 2);
    result.informativeText = result.informativeText.arg(f.rule);
    QCOMPARE(presenter.shown.last(), result);
    // "Remove" never records a refusal: after a failure the offer comes back next time.
    QVERIFY(!f.defaults.contains(LeftoverRule::declinedKey));
    LeftoverRule::offerRemovalIfPresent(presenter, f.defaults, f.rule, f.runner(false));
    QCOMPARE(presenter.shown.size(), runnerRemoves ? 2 : 3);
}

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
    LeftoverRule::offerRemovalIfPresent(presenter, f.defaults, f.rule, [](const QString &, const QStringList &args) {
        LeftoverRule::runAndWait(QStringLiteral("/nonexistent/pkexec"), args);
    });
    QCOMPARE(presenter.shown.size(), 2);
    QCOMPARE(presenter.shown.last().message, "Couldn't remove it");
}

QTEST_GUILESS_MAIN(TestLeftoverRule)
#include "tst_LeftoverRule.moc"
