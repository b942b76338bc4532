/*
 * Drives the settings window and its DNS Servers tab with simulated clicks and keystrokes, then
 * checks both what the widgets show and what reached the settings file. Three fixtures set the
 * scene: one runs the whole window through its controller, one runs the presets tab with scripted
 * file dialogs, and one runs that tab over a speed test whose queries end on demand. A test
 * prepares the settings, the connections and any administrator's files first and builds the window
 * or tab afterwards. It then acts on widgets and compares widget, model and disk. The tests share
 * no state, since each builds a fixture of its own.
 */
#include "application/cli/CommandLine.h"
#include "application/settings/ConnectionRow.h"
#include "application/settings/ConnectionsTab.h"
#include "application/settings/GeneralTab.h"
#include "application/settings/PresetRow.h"
#include "application/settings/PresetsTab.h"
#include "application/settings/SettingsLook.h"
#include "application/settings/SettingsView.h"
#include "application/settings/SettingsWindowController.h"
#include "application/settings/SpeedTestPanel.h"
#include "application/settings/StatusLine.h"
#include "application/shared/EncryptionTexts.h"
#include "core/PresetTransfer.h"
#include "core/SettingsDocument.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/settings/Typing.h"
#include "tests/support/ManagedFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <sys/stat.h>

using namespace nimbrel;
using namespace nimbrel::test;

// QTest::addColumn and QFETCH carry values in a QVariant, so the enum has to be known to the
// meta-type system before the data-driven encryption test uses it. The macro specialises a Qt
// template and must therefore stand outside the anonymous namespace below.
Q_DECLARE_METATYPE(nimbrel::DnsEncryption)

namespace {

// Runs the whole window through its controller. The base class is constructed first and destroyed
// last, so the store, network, updater and speed test that the controller is built on outlive it.
struct WindowFixture : SettingsFixture
{
    // Constructing the controller makes neither window nor model; both come with the first show().
    // A test can therefore still write settings, add connections or set stored options before that
    // call.
    SettingsWindowController controller{store, net.config, *updater, loginItem, speedTest};

    // Returns the window the controller holds after showing it. Closing only hides that window, so
    // the reference stays good across close() and another show().
    SettingsView &show()
    {
        controller.show();
        return *controller.window();
    }
    // Needs show() to have been called once, because window() is null until then. The list is read
    // afresh at each call, so call it again after adding, moving or deleting a preset.
    QList<PresetRow *> rows() const { return controller.window()->presetsTab()->rows(); }
    // Reads the name fields, not the model, so the result is what a person sees, including a name
    // that has been typed but not saved.
    QStringList rowNames() const
    {
        QStringList names;
        for (const PresetRow *row : rows())
            names.append(row->nameField()->text());
        return names;
    }
};

// The DNS Servers tab alone, its file dialogs answering with whatever path the test sets (empty: cancelled).
struct TransferFixture : SettingsFixture
{
    // Members, not locals of the constructor, so that a test can compare against them later or
    // reuse an id: an import that carries router.id updates that preset instead of appending one.
    DNSPreset cloudflare = preset("Cloudflare", {"1.1.1.1"});
    DNSPreset router = preset("Router", {"192.168.1.1"});
    QString chosen;
    // Declared before the tab that is built on it, so that the tab is destroyed first.
    std::unique_ptr<SettingsModel> model;
    std::unique_ptr<PresetsTab> tab;

    // The settings hold the two presets above, then the extra ones.
    explicit TransferFixture(const QList<DNSPreset> &extra = {})
    {
        AppSettings settings;
        settings.presets = QList<DNSPreset>{cloudflare, router} + extra;
        // The file has to be written before makeModel(), because the presets the tab shows are
        // those the model loads from it.
        writeSettings(settings);
        model = makeModel();
        // Reads `chosen` when a dialog would open, not when the tab is built, so a test can name
        // another path before each click. One answer serves both the import and the export dialog.
        // It holds `this`, so the fixture must stay where it was built.
        const auto answer = [this](QWidget *) { return chosen; };
        tab = std::make_unique<PresetsTab>(*model, speedTest, PresetFileTransfer::FileDialogs{answer, answer});
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (const PresetRow *row : tab->rows())
            names.append(row->nameField()->text());
        return names;
    }
    // Writes the same presets.json at each call, so a later call replaces the earlier content and
    // returns the same path. The file is flushed and closed when `file` goes out of scope on
    // return.
    QString fileWith(const QByteArray &bytes) const
    {
        const QString path = dir.filePath("presets.json");
        QFile file(path);
        // QVERIFY returns without a value and so cannot be used in a function that returns a path;
        // a failed or short write ends the run here instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // The click is delivered synchronously and the scripted dialog answers at once, so the import
    // is over and the status line is set when this returns.
    void importFrom(const QString &path)
    {
        chosen = path;
        QTest::mouseClick(tab->importButton(), Qt::LeftButton);
    }
    void exportTo(const QString &path)
    {
        chosen = path;
        QTest::mouseClick(tab->exportButton(), Qt::LeftButton);
    }
    // The same line reports successes, failures and the undo offer. That it is showing does not
    // yet mean an error; errorShown() tells them apart.
    const StatusLine *errorLine() const { return tab->statusLine(); }
};

// The DNS Servers tab alone over a speed test whose queries end when the test says so: each with the result its
// server has in `results` (no entry: lost).
struct SpeedFixture : SettingsFixture
{
    std::unique_ptr<SettingsModel> model;
    std::unique_ptr<PresetsTab> tab;
    // Looked up by the server's text as the query carries it. Add or change entries before calling
    // answer(), which consults the map as it ends each query.
    std::map<QString, DNSQueryResult> results;
    // Ticket of the oldest query not yet ended. Tickets count from 1 in the order of sending, so
    // ticket n is entry n - 1 of dnsClient.sent.
    DNSQueryClient::Ticket nextTicket = 1;

    // Three presets with four servers between them. The Office server gets no entry in `results`,
    // so its queries are lost, while the other two presets compete for the fastest mark.
    explicit SpeedFixture(const QList<DNSPreset> &presets = {preset("Cloudflare", {"1.1.1.1"}),
                                                             preset("Office", {"10.9.9.9"}),
                                                             preset("Quad9", {"9.9.9.9", "149.112.112.112"})})
    {
        using namespace std::chrono_literals;
        AppSettings settings;
        settings.presets = presets;
        writeSettings(settings);
        model = makeModel();
        tab = std::make_unique<PresetsTab>(*model, speedTest);
        results.emplace("1.1.1.1", DNSQueryResult::answer(20ms));
        // Quad9's two servers differ on purpose: its row must show the quicker 8 ms, not the 12 ms
        // of the other one or a mean of both.
        results.emplace("9.9.9.9", DNSQueryResult::answer(8ms));
        results.emplace("149.112.112.112", DNSQueryResult::answer(12ms));
    }

    PresetRow *row(qsizetype index) const { return tab->rows().at(index); }
    // Gives a hidden label a text of its own, so that a comparison can tell it from a label that
    // is showing but empty.
    QString speedText(qsizetype index) const
    {
        const QLabel *label = row(index)->speedLabel();
        return label->isHidden() ? QStringLiteral("(hidden)") : label->text();
    }
    QColor speedColour(qsizetype index) const
    {
        return row(index)->speedLabel()->palette().color(QPalette::WindowText);
    }
    // Ends the next `count` queries sent (every open one by default), oldest first.
    void answer(qsizetype count = std::numeric_limits<qsizetype>::max())
    {
        using namespace std::chrono_literals;
        // Ending a query can make the speed test send the next one, so open() is asked again on
        // each pass. That is how a call without a count runs a whole test to its end. nextTicket
        // advances only here, so queries should be ended through this method if it is to be called
        // again.
        for (; count > 0 && dnsClient.open() > 0; --count, ++nextTicket) {
            const QString server = dnsClient.sent.at(qsizetype(nextTicket - 1)).server;
            const auto found = results.find(server);
            // A server without an entry gets a failure with a duration of two seconds. The time is
            // only reported, not waited for, so lost queries do not slow the test down.
            dnsClient.finish(nextTicket, found != results.end()
                                             ? found->second
                                             : DNSQueryResult::failure("No response within 2000 ms.", 2s));
        }
    }
};

// The text a speed figure's tooltip shows.
QString details(const PresetRow *row)
{
    // The tooltip is HTML. Rendering it gives the text a person reads: markup that was escaped
    // comes out as characters, while tags that were not escaped would disappear from the result.
    QTextDocument document;
    document.setHtml(row->speedLabel()->toolTip());
    return document.toPlainText();
}

// Gives an empty array for a file that cannot be opened. Two unreadable files would thus compare
// equal, so a test that relies on "unchanged" should know that the file was there.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks where a person clicks a check box: on its box.
void clickBox(QCheckBox *box)
{
    // Without a position QTest clicks the middle of the widget. A check box stretched wider than
    // its label does not react there, so the click goes 6 pixels from the left edge, at half
    // height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Asks isHidden() instead of isVisible(), because isVisible() is also false while a parent is not
// shown. The check therefore works on a tab that is not the current one.
bool errorShown(const QLabel *line)
{
    return !line->isHidden();
}
// The status line also shows successes and undo offers, so it must both be showing and be marked
// as an error. As above, isHidden() keeps this usable for a tab that has not been shown at all.
bool errorShown(const StatusLine *line)
{
    return !line->isHidden() && line->showsError();
}

// Presses Tab until the focus comes back to where it started; returns every widget it passed.
QList<QWidget *> tabCycle(QWidget *start)
{
    // The window must be active before this is called, or there is no focus widget to send keys
    // to. `start` is the first entry of the result and is not repeated when the focus returns to
    // it.
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> visited{start};
    // The bound ends the loop when the focus gets caught in a circle that leaves out the start.
    // The list then holds repeated widgets and fails the caller's comparison instead of hanging.
    for (int i = 0; i < 100; ++i) {
        // The key goes to whichever widget has the focus, so a text field that keeps Tab for
        // itself shows up as a repeated entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == start)
            break;
        visited.append(focus);
    }
    return visited;
}

} // namespace

// QTest runs the private slots in the order declared and calls a slot named with "_data" to supply
// the rows for the test of the same name. A new test needs its declaration here as well as its
// definition. Each test builds its own fixture, so none depends on what an earlier one left
// behind.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWindowIsMadeOnceAndShownAgain();
    void aReopenedWindowKeepsWhatWasTyped();
    void rowsFollowTheirPresets();
    void moveButtonsAtTheEnds();
    void aRepeatedIdGetsARowOfItsOwn();
    void addPresetAppendsARow();
    void addPresetShowsTheNewRowReadyForItsName();
    void deleteOffersUndo_data();
    void deleteOffersUndo();
    void administratorsPresetsComeFirstAndCannotBeChanged_data();
    void administratorsPresetsComeFirstAndCannotBeChanged();
    void optionsTheAdministratorLockedCannotBeSwitched();
    void importUpdatesAndAppendsPresets();
    void aFailedImportChangesNothing_data();
    void aFailedImportChangesNothing();
    void anImportThatCannotBeSaved();
    void anImportOnTheCommandLineWhileTheWindowIsOpen();
    void onlyRegularFilesAreImported_data();
    void onlyRegularFilesAreImported();
    void anImportTheSettingsCannotHoldChangesNothing();
    void exportWritesEveryPreset();
    void aCancelledDialogDoesNothing();
    void testSpeedShowsFiguresOnTheRows();
    void cancelStopsTheSpeedTest();
    void nameFieldsKeepTheirWidthWhileFiguresComeIn();
    void encryptedPresetsShowTheirTlsSetUp();
    void speedDetailsShowServersAsWritten();
    void switchingAConnectionIsSavedAtOnce();
    void aRefusedLaunchAtLoginSpringsBackAndNoFeedMeansNoChecks();
    void updateChecksWithAFeed();
    void everyControlIsReachedWithTab();
    void escapeClosesTheWindow();
    void theFootSaysWhySettingsAreNotSaved();
    void connectionsAreNamedForPeople();
    void ctrlWClosesTheWindowAndCtrlQQuits();
    void theWindowFitsTheScreen();
    void everyFieldAndPictureButtonIsNamed();
    void theEncryptionIsSavedAndLoadedWithThePreset_data();
    void theEncryptionIsSavedAndLoadedWithThePreset();
    void theUnavailableLineFollowsTheSystem();
};

// Checks that the first show() makes window and model, and that a later one reuses both. The model
// keeps its settings in memory across the closing, whereas connections and the last update check
// are read again.
void TestSettingsWindow::theWindowIsMadeOnceAndShownAgain()
{
    WindowFixture f;
    QVERIFY(!f.controller.window());
    QVERIFY(!f.controller.model());
    // Taken as a baseline, so that only the listings caused by show() are counted, whatever the
    // fixture did before.
    const int opensBefore = f.net.store.opens();

    SettingsView &window = f.show();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), "Nimbrel Settings");
    QCOMPARE(window.size(), QSize(520, 420));
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(window.tabs()->count(), 3);
    QCOMPARE(window.tabs()->tabText(0), "DNS Servers");
    QCOMPARE(window.tabs()->tabText(1), "Connections");
    QCOMPARE(window.tabs()->tabText(2), "General");
    for (int i = 0; i < 3; ++i)
        QVERIFY(!window.tabs()->tabIcon(i).isNull());
    QCOMPARE(window.tabs()->currentIndex(), 0);
    // Listed once while the model is made, once more by show().
    QCOMPARE(f.net.store.opens() - opensBefore, 2);
    SettingsModel *model = f.controller.model();
    // A copy of the settings as first loaded. It is compared after the file has been rewritten
    // below, which proves that reopening does not load the file again.
    const AppSettings loaded = model->settings();

    // Behind the window's back: the file changes, a connection appears, an update check completes.
    AppSettings elsewhere;
    f.writeSettings(elsewhere);
    f.net.store.addService({ServiceID("usb-uuid"), "USB Ethernet", "Ethernet", "usb0", true});
    const QDateTime checked(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    f.storedOptions.setValue("updates/lastCheckDate", checked.toString(Qt::ISODateWithMs));
    // Moved away from where it was first placed, so that the later comparison shows the position
    // being kept and not merely computed a second time.
    window.move(window.pos() + QPoint(40, 30));
    const QPoint moved = window.pos();
    window.close();
    QVERIFY(!window.isVisible());

    f.controller.show();
    QCOMPARE(f.controller.window(), &window);
    QCOMPARE(f.controller.model(), model);
    QVERIFY(window.isVisible());
    QCOMPARE(window.pos(), moved);
    QCOMPARE(model->settings(), loaded);
    // The fixture's three connections and the USB one added while the window was open.
    QCOMPARE(window.connectionsTab()->rows().size(), 4);
    QCOMPARE(window.connectionsTab()->rows().last()->toggle()->text(), "USB Ethernet");
    QCOMPARE(window.generalTab()->lastCheckLine()->text(), GeneralTab::lastCheckedDescription(checked.toLocalTime()));
    QVERIFY(window.generalTab()->lastCheckLine()->text().startsWith("Last checked "));
}

// A list with one bad line is held back as a whole. The two good addresses above "not an address"
// do not reach the settings either, so the typed text exists only in the row, and the row must
// survive the closing.
void TestSettingsWindow::aReopenedWindowKeepsWhatWasTyped()
{
    WindowFixture f;
    f.show();
    PresetRow *row = f.rows().first();
    retype(row->serversEditor(), "1.1.1.1\n1.0.0.1\nnot an address");
    QVERIFY(errorShown(row->serversErrorLine()));
    f.controller.window()->close();

    f.controller.show();
    QCOMPARE(f.rows().first(), row);
    QCOMPARE(row->serversEditor()->toPlainText(), "1.1.1.1\n1.0.0.1\nnot an address");
    QCOMPARE(row->serversErrorLine()->text(), "\"not an address\" is not a valid IP address");
    QVERIFY(errorShown(row->serversErrorLine()));
    QCOMPARE(f.onDisk().presets, AppSettings::seeded().presets);
}

void TestSettingsWindow::rowsFollowTheirPresets()
{
    WindowFixture f;
    f.show();
    QCOMPARE(f.rowNames(), (QStringList{"Cloudflare", "Router"}));
    PresetRow *cloudflare = f.rows()[0];
    PresetRow *router = f.rows()[1];
    // The half-typed second address keeps this text out of the settings. A row rebuilt from its
    // preset would lose it, which makes it a marker for the row itself having been kept.
    retype(router->serversEditor(), "192.168.88.1\n192.168.");

    // Moving keeps each row, with what was typed in it, beside its preset.
    QTest::mouseClick(cloudflare->moveDownButton(), Qt::LeftButton);
    // Compares pointers, not names: the same two widgets have to change places.
    QCOMPARE(f.rows(), (QList<PresetRow *>{router, cloudflare}));
    QCOMPARE(router->serversEditor()->toPlainText(), "192.168.88.1\n192.168.");
    QCOMPARE(f.onDisk().presets.first().name, "Router");

    // Renaming reaches the file with every keystroke.
    retype(cloudflare->nameField(), "CF");
    QCOMPARE(f.onDisk().presets[1].name, "CF");

    QTest::mouseClick(router->deleteButton(), Qt::LeftButton);
    QCOMPARE(f.rows(), QList<PresetRow *>{cloudflare});
    QCOMPARE(f.onDisk().presets.size(), 1);
    QCOMPARE(f.onDisk().presets.first().name, "CF");

    QTest::mouseClick(cloudflare->deleteButton(), Qt::LeftButton);
    // Deleting the last preset is allowed. The empty list is saved as it is and the starting
    // presets do not come back in its place.
    QVERIFY(f.rows().isEmpty());
    QVERIFY(f.onDisk().presets.isEmpty());
    QVERIFY(f.controller.window()->presetsTab()->addButton()->isVisible());
}

void TestSettingsWindow::moveButtonsAtTheEnds()
{
    WindowFixture f;
    f.show();
    // Added through the model, without a click, so this also needs the tab to follow changes that
    // did not start in one of its own buttons.
    f.controller.model()->addPreset();
    // A copy of the pointers, so the indices below stay fixed while rows go. After rows[0] and
    // rows[1] are deleted, rows[2] is first and last at once and can move neither way.
    const QList<PresetRow *> rows = f.rows();
    QCOMPARE(rows.size(), 3);
    QVERIFY(!rows[0]->moveUpButton()->isEnabled());
    QVERIFY(rows[0]->moveDownButton()->isEnabled());
    QVERIFY(rows[1]->moveUpButton()->isEnabled());
    QVERIFY(rows[1]->moveDownButton()->isEnabled());
    QVERIFY(rows[2]->moveUpButton()->isEnabled());
    QVERIFY(!rows[2]->moveDownButton()->isEnabled());

    QTest::mouseClick(rows[0]->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(rows[1]->deleteButton(), Qt::LeftButton);
    QCOMPARE(f.rows(), QList<PresetRow *>{rows[2]});
    QVERIFY(!rows[2]->moveUpButton()->isEnabled());
    QVERIFY(!rows[2]->moveDownButton()->isEnabled());
    QVERIFY(rows[2]->deleteButton()->isEnabled());
}

// A hand-edited file may give two presets one id: each keeps a row of its own, and editing one leaves the other.
void TestSettingsWindow::aRepeatedIdGetsARowOfItsOwn()
{
    WindowFixture f;
    AppSettings settings;
    const QUuid id = QUuid::createUuid();
    settings.presets = {DNSPreset{id, "First", {"1.1.1.1"}}, DNSPreset{id, "Second", {"8.8.8.8"}}};
    f.writeSettings(settings);
    f.show();
    QCOMPARE(f.rowNames(), (QStringList{"First", "Second"}));

    // An edit that looked its preset up by id alone would change the first one. Both edits go to
    // the second row, and saved[0] has to stay exactly as it was written.
    retype(f.rows()[1]->serversEditor(), "9.9.9.9");
    retype(f.rows()[1]->nameField(), "Quad9");
    const QList<DNSPreset> saved = f.onDisk().presets;
    QCOMPARE(saved[0], settings.presets[0]);
    QCOMPARE(saved[1], (DNSPreset{id, "Quad9", {"9.9.9.9"}}));
    QCOMPARE(f.rowNames(), (QStringList{"First", "Quad9"}));
}

void TestSettingsWindow::addPresetAppendsARow()
{
    WindowFixture f;
    f.show();
    QTest::mouseClick(f.controller.window()->presetsTab()->addButton(), Qt::LeftButton);

    QCOMPARE(f.rowNames(), (QStringList{"Cloudflare", "Router", "New Preset"}));
    PresetRow *added = f.rows().last();
    // A new preset starts with a valid address and a name, so it can be saved at once and shows no
    // error before anything is typed.
    QCOMPARE(added->serversEditor()->toPlainText(), "1.1.1.1");
    QVERIFY(!errorShown(added->nameErrorLine()));
    QVERIFY(!errorShown(added->serversErrorLine()));
    QVERIFY(added->isVisible());
    const AppSettings saved = f.onDisk();
    QCOMPARE(saved.presets.size(), 3);
    QCOMPARE(saved.presets.last().name, "New Preset");
    QCOMPARE(saved.presets.last().servers, QStringList{"1.1.1.1"});
    // The new row's divider follows it, as after every row.
    QLayout *list = added->parentWidget()->layout();
    const int index = list->indexOf(added);
    QVERIFY(index >= 0);
    // A stretch at this place would have no widget, and another PresetRow would mean that two rows
    // touch without a divider between them. The index is checked first because indexOf() gives -1
    // for a widget that is not in the layout.
    QVERIFY(list->itemAt(index + 1)->widget());
    QVERIFY(!qobject_cast<PresetRow *>(list->itemAt(index + 1)->widget()));
}

void TestSettingsWindow::addPresetShowsTheNewRowReadyForItsName()
{
    WindowFixture f;
    f.show();
    // Ten more presets make the list far taller than the window, so the row added by the click
    // starts out of view and has to be scrolled to.
    for (int i = 0; i < 10; ++i)
        f.controller.model()->addPreset();
    // Lets the layout take in the ten rows before the click. The second call, after the click,
    // lets pending layout and scrolling finish before anything is measured.
    QCoreApplication::processEvents();
    QTest::mouseClick(f.controller.window()->presetsTab()->addButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    // What is typed next goes into a field the person sees.
    QLineEdit *name = f.rows().last()->nameField();
    QCOMPARE(QApplication::focusWidget(), name);
    // The whole default name is selected, so the first key typed replaces it.
    QCOMPARE(name->selectedText(), "New Preset");
    // The visible region leaves out what the scroll area clips. If its bounds are as large as the
    // field, the field is entirely in view; a smaller size means the row was scrolled to only in
    // part.
    const QRect shown = name->visibleRegion().boundingRect();
    QVERIFY2(shown.size() == name->size(), qPrintable(QStringLiteral("%1×%2 of %3×%4 shown")
                                                          .arg(shown.width())
                                                          .arg(shown.height())
                                                          .arg(name->width())
                                                          .arg(name->height())));
}

void TestSettingsWindow::deleteOffersUndo_data()
{
    // Each index applies to the rows left by the clicks before it, not to the list the test
    // started with.
    QTest::addColumn<QList<int>>("deleted"); // the rows whose trash buttons are clicked, one after the other
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("said");

    QTest::newRow("one") << QList<int>{1} << QStringList{"Cloudflare", "Quad9"} << "Deleted \"Router\".";
    // A double click: the second click lands on the row that moved up under the pointer.
    QTest::newRow("a double click") << QList<int>{1, 1} << QStringList{"Cloudflare"} << "Deleted 2 presets.";
    // Of Cloudflare, Router and Quad9, index 0 takes Cloudflare. Quad9 is then at index 1 and goes
    // next, which leaves Router.
    QTest::newRow("first and last") << QList<int>{0, 1} << QStringList{"Router"} << "Deleted 2 presets.";
}

void TestSettingsWindow::deleteOffersUndo()
{
    QFETCH(QList<int>, deleted);
    QFETCH(QStringList, left);
    QFETCH(QString, said);
    TransferFixture f({preset("Quad9", {"9.9.9.9"})});
    // The presets with their ids and order, so the comparison after the undo covers more than the
    // names.
    const QList<DNSPreset> before = f.onDisk().presets;

    for (const int row : deleted)
        QTest::mouseClick(f.tab->rows().at(row)->deleteButton(), Qt::LeftButton);
    QCOMPARE(f.rowNames(), left);
    QCOMPARE(f.onDisk().presets.size(), left.size());
    const StatusLine &status = *f.tab->statusLine();
    QVERIFY(!status.isHidden());
    QVERIFY(!status.showsError());
    QCOMPARE(status.label()->text(), said);
    QVERIFY(!status.undoButton()->isHidden());

    // Each preset back in its place, in the file too, and the offer gone.
    QTest::mouseClick(status.undoButton(), Qt::LeftButton);
    // One click on Undo brings back all the deletions the line has counted, not just the latest
    // one.
    QCOMPARE(f.onDisk().presets, before);
    QCOMPARE(f.rowNames(), (QStringList{"Cloudflare", "Router", "Quad9"}));
    QVERIFY(status.isHidden());

    // Offered for a few seconds only: then the line goes, and a later deletion is undone alone.
    QTest::mouseClick(f.tab->rows().at(0)->deleteButton(), Qt::LeftButton);
    QVERIFY(status.offersUndo());
    QTRY_VERIFY_WITH_TIMEOUT(status.isHidden(), StatusLine::undoMs + 5000);
    QVERIFY(!status.offersUndo());
    // Cloudflare's offer has run out, so this deletion starts a new count: the line names Router
    // instead of saying "Deleted 2 presets.", and the undo brings back Router but not Cloudflare.
    QTest::mouseClick(f.tab->rows().at(0)->deleteButton(), Qt::LeftButton);
    QCOMPARE(status.label()->text(), "Deleted \"Router\".");
    QTest::mouseClick(status.undoButton(), Qt::LeftButton);
    QCOMPARE(f.rowNames(), (QStringList{"Router", "Quad9"}));
}

void TestSettingsWindow::administratorsPresetsComeFirstAndCannotBeChanged_data()
{
    QTest::addColumn<QByteArray>("policy"); // Nimbrel/policy.json; empty: none
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("mayAdd");
    QTest::addColumn<QString>("line"); // the line over the rows, "{policy}" for policy.json's path; empty: hidden

    // The fixture's own preset with the administrator's id is called "Office (mine)". It stays in
    // the user's file, but the row shown for that id is the administrator's.
    QTest::newRow("the administrator's first, the user's copy left out")
        << QByteArray() << QStringList{"Office", "Cloudflare", "Router"} << true << QString();
    QTest::newRow("presets locked: the administrator's alone")
        << QByteArray(R"({"lockPresets": true})") << QStringList{"Office"} << false
        << "Your administrator manages the presets on this computer: they cannot be added, changed or imported "
           "here.";
    QTest::newRow("only managed presets applied: the user's stay editable")
        << QByteArray(R"({"onlyManagedPresets": true})") << QStringList{"Office", "Cloudflare", "Router"} << true
        << "On this computer only the presets your administrator provides can be applied.";
    // A value of the wrong type sets the policy aside as a whole, so adding stays possible. The
    // administrator's presets do not depend on the policy and are still listed.
    QTest::newRow("an unusable policy named, the presets used")
        << QByteArray(R"({"lockPresets": "yes"})") << QStringList{"Office", "Cloudflare", "Router"} << true
        << "\"{policy}\" could not be used (lockPresets: not true or false); Nimbrel goes on without it.";
}

void TestSettingsWindow::administratorsPresetsComeFirstAndCannotBeChanged()
{
    QFETCH(QByteArray, policy);
    QFETCH(QStringList, rows);
    QFETCH(bool, mayAdd);
    QFETCH(QString, line);
    // Made before the fixture, so the administrator's files are in place when the model is built,
    // and destroyed after it, since locals go in reverse order.
    const test::ManagedFolder system(policy);
    const DNSPreset office = test::ManagedFolder::office();
    // The user's own copy of the administrator's preset, by its id.
    TransferFixture f({DNSPreset{office.id, "Office (mine)", {"192.168.1.1"}}});
    const QByteArray file = fileBytes(f.settingsFile());

    QCOMPARE(f.rowNames(), rows);
    PresetRow *managed = f.tab->rows().first();
    QVERIFY(managed->isManaged());
    QVERIFY(managed->nameField()->isReadOnly());
    QVERIFY(managed->serversEditor()->isReadOnly());
    QVERIFY(!managed->encryptionChoice()->isEnabled());
    QVERIFY(managed->deleteButton()->isHidden());
    QVERIFY(managed->moveUpButton()->isHidden());
    QVERIFY(!managed->lockSign()->isHidden());
    QCOMPARE(managed->lockSign()->toolTip(), "Provided by your administrator");
    QCOMPARE(f.tab->addButton()->isEnabled(), mayAdd);
    QCOMPARE(f.tab->importButton()->isEnabled(), mayAdd);
    QCOMPARE(f.tab->managedLine()->isHidden(), line.isEmpty());
    // Where no line is expected the text must be empty too, not just hidden. The path is filled in
    // here because the folder is made anew for each run.
    QCOMPARE(f.tab->managedLine()->text(), QString(line).replace("{policy}", system.path("Nimbrel/policy.json")));
    // Plain text, because the line can contain a path, and characters such as < in it must not be
    // taken for markup.
    QCOMPARE(f.tab->managedLine()->textFormat(), Qt::PlainText);
    // With the presets locked there is only the administrator's row, so sliced(1) is empty and the
    // loop has nothing to check.
    for (PresetRow *row : f.tab->rows().sliced(1)) {
        QVERIFY(!row->isManaged());
        QVERIFY(!row->nameField()->isReadOnly());
    }
    // Nothing the window shows of the administrator's files is written to the user's.
    QCOMPARE(fileBytes(f.settingsFile()), file);
    if (rows.size() > 1) {
        // The first of the user's own cannot move above the administrator's.
        QVERIFY(!f.tab->rows().at(1)->moveUpButton()->isEnabled());
        QTest::mouseClick(f.tab->rows().at(2)->deleteButton(), Qt::LeftButton);
        QCOMPARE(f.rowNames(), rows.first(2));
        // The file held Cloudflare, Router and "Office (mine)". With Router deleted two remain,
        // although the window shows just one of them: the copy hidden behind the administrator's
        // preset is not lost by a save.
        QCOMPARE(f.onDisk().presets.size(), 2);
    }
}

// Locking works option by option: the two named in the policy are disabled and say why, while one
// that is not named stays usable and has no tooltip.
void TestSettingsWindow::optionsTheAdministratorLockedCannotBeSwitched()
{
    const test::ManagedFolder system(R"({"lockedOptions": ["launchAtLogin", "showNotifications"]})");
    WindowFixture f;
    GeneralTab *tab = f.show().generalTab();
    for (QCheckBox *locked : {tab->launchAtLoginToggle(), tab->notificationsToggle()}) {
        QVERIFY(!locked->isEnabled());
        QCOMPARE(locked->toolTip(), "Set by your administrator");
    }
    QVERIFY(tab->onlyChosenServersToggle()->isEnabled());
    QVERIFY(tab->onlyChosenServersToggle()->toolTip().isEmpty());
}

void TestSettingsWindow::importUpdatesAndAppendsPresets()
{
    TransferFixture f;
    const DNSPreset quad9 = preset("Quad9", {"9.9.9.9", "2620:fe::fe"});
    const DNSPreset google = preset("Google", {"8.8.8.8"});
    // The router's preset is renamed and gets other servers; the two new ones follow in the file's order.
    const DNSPreset office{f.router.id, "Office", {"10.0.0.53"}};
    const QString path = f.fileWith(PresetTransfer::document({quad9, office, google}));
    f.importFrom(path);

    // Matching goes by id, not by name or position. The file lists the office preset second among
    // three, yet it stays in the router's place at index 1, and Quad9 and Google go after it.
    const QList<DNSPreset> expected{f.cloudflare, office, quad9, google};
    QCOMPARE(f.model->settings().presets, expected);
    QCOMPARE(f.onDisk().presets, expected);
    QCOMPARE(f.rowNames(), (QStringList{"Cloudflare", "Office", "Quad9", "Google"}));
    QCOMPARE(f.tab->rows()[1]->serversEditor()->toPlainText(), "10.0.0.53");
    QCOMPARE(f.tab->rows()[3]->serversEditor()->toPlainText(), "8.8.8.8");
    QVERIFY(!errorShown(f.errorLine()));
    QVERIFY(!f.errorLine()->isHidden());
    // The count covers updated and added presets together: one updated and two new make three.
    QCOMPARE(f.errorLine()->label()->text(), "Imported 3 presets from \"" + path + "\".");
}

void TestSettingsWindow::aFailedImportChangesNothing_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("shown");

    // A valid preset placed before a bad one, to show that an import is taken whole or not at all:
    // this one must not be added either.
    const QByteArray good = R"({"id": "11111111-2222-3333-4444-555555555555", "name": "Good", "servers": ["9.9.9.9"]})";
    // The message points to the entry by its place in the file, counted from zero:
    // presets[1].servers[0] is the first server of the second preset.
    QTest::newRow("a server that is not an address")
        << (R"({"presets": [)" + good +
            R"(, {"id": "66666666-2222-3333-4444-555555555555", "name": "<b>Bad</b>", "servers": ["dns.example"]}]})")
        << R"(Couldn't import "%1": presets[1].servers[0]: "dns.example" is not an IP address. Nothing was changed; )"
           "correct the file and import it again.";
    // One more than allowed: 17 servers against a limit of 16. The next case does the same for
    // names, with 201 characters against 200.
    QTest::newRow("more servers than a preset may have")
        << PresetTransfer::document({preset("Many", QStringList(17, "9.9.9.9"))})
        << R"(Couldn't import "%1": presets[0].servers: more than 16 servers. Nothing was changed; )";
    QTest::newRow("a name too long")
        << PresetTransfer::document({preset(QString(201, u'n'), {"9.9.9.9"})})
        << R"(Couldn't import "%1": presets[0].name: more than 200 characters. Nothing was changed; )";
    // Trailing spaces are legal in JSON, so the content itself would be accepted and only the size
    // can be the reason for refusing it.
    QTest::newRow("a file larger than the settings may be")
        << PresetTransfer::document({preset("Quad9", {"9.9.9.9"})}) + QByteArray(SettingsStore::maxDocumentBytes, ' ')
        << R"(Couldn't import "%1": it is larger than 1 MiB. Nothing was imported.)";
    // Only the start of the message is given, as the rest is a reason whose wording is left open.
    // The test compares with startsWith() to allow for this.
    QTest::newRow("not JSON") << QByteArray("{\"presets\": [") << R"(Couldn't import "%1": )";
    QTest::newRow("no file") << QByteArray() << R"(Couldn't read "%1": )";
}

// Runs each bad document through the import button and checks that model, rows and settings file
// are all as before. An empty document stands for a path where no file exists.
void TestSettingsWindow::aFailedImportChangesNothing()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, shown);
    TransferFixture f;
    const QString path = document.isEmpty() ? f.dir.filePath("missing.json") : f.fileWith(document);
    // The raw bytes, not the decoded settings, so that even a rewrite with equal content in
    // another layout would be noticed.
    const QByteArray before = [&] {
        QFile file(f.settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    f.importFrom(path);
    QVERIFY(errorShown(f.errorLine()));
    QVERIFY2(f.errorLine()->label()->text().startsWith(shown.arg(path)), qPrintable(f.errorLine()->label()->text()));
    QCOMPARE(f.errorLine()->label()->textFormat(), Qt::PlainText);
    QCOMPARE(f.model->settings().presets, (QList<DNSPreset>{f.cloudflare, f.router}));
    QCOMPARE(f.rowNames(), (QStringList{"Cloudflare", "Router"}));
    QFile file(f.settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    // The next import that succeeds clears the line.
    f.importFrom(f.fileWith(PresetTransfer::document({preset("Quad9", {"9.9.9.9"})})));
    QVERIFY(!errorShown(f.errorLine()));
    QCOMPARE(f.rowNames(), (QStringList{"Cloudflare", "Router", "Quad9"}));
}

// Here the import itself succeeds and only the save fails. The presets stay in the list, so the
// message must say that, unlike the refusals elsewhere, where nothing was imported.
void TestSettingsWindow::anImportThatCannotBeSaved()
{
    TransferFixture f;
    const QString path = f.fileWith(PresetTransfer::document({preset("Quad9", {"9.9.9.9"})}));
    // A folder where the file should be: root cannot write through that either.
    f.forgetSettingsFile();
    QVERIFY(QDir().mkpath(f.settingsFile()));
    f.importFrom(path);
    QVERIFY(errorShown(f.errorLine()));
    const QString text = f.errorLine()->label()->text();
    QVERIFY2(text.startsWith("Couldn't import \"" + path +
                             "\": the presets are in the list but couldn't be saved: the settings file could not be "
                             "read, so nothing was saved: \"" +
                             f.settingsFile() + "\" is a folder, not a regular file"),
             qPrintable(text));
    QCOMPARE(f.model->saveError().has_value(), true);
}

void TestSettingsWindow::anImportOnTheCommandLineWhileTheWindowIsOpen()
{
    WindowFixture f;
    f.show();
    PresetRow *cloudflare = f.rows().first();
    retype(cloudflare->nameField(), "CF");

    // `nimbrel presets import` in a terminal while the window stays open: one preset renamed, one added.
    const DNSPreset router = f.onDisk().presets.at(1);
    const DNSPreset quad9 = preset("Quad9", {"9.9.9.9"});
    const QString file = f.dir.filePath("import.json");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(PresetTransfer::document({DNSPreset{router.id, "Home Router", router.servers}, quad9}));
    }
    QBuffer in;
    QString printed;
    QTextStream outStream(&printed);
    QTextStream errStream(&printed);
    // Built on the same store as the window's controller, but it bypasses the window's model,
    // which is what makes the import a change behind the window's back. Normal and error output
    // both go into one string, which the test does not inspect.
    CommandLine commandLine(
        f.store, [&f]() -> NetworkConfig & { return f.net.config; }, [&f]() -> SpeedTest & { return f.speedTest; }, in,
        outStream, errStream);
    QCOMPARE(commandLine.run({"presets", "import", file}), ExitStatus::done);

    // The next keystroke in the window saves that edit on top of the import, and the window shows both.
    retype(cloudflare->nameField(), "CF DNS");
    const QList<DNSPreset> onDisk = f.onDisk().presets;
    // Three presets prove the merge. Had the window saved its own list as last loaded, the file
    // would be back to two, with the import lost.
    QCOMPARE(onDisk.size(), 3);
    QCOMPARE(onDisk.at(0).name, "CF DNS");
    QCOMPARE(onDisk.at(1), (DNSPreset{router.id, "Home Router", router.servers}));
    QCOMPARE(onDisk.at(2), quad9);
    QCOMPARE(f.rowNames(), (QStringList{"CF DNS", "Home Router", "Quad9"}));
    QCOMPARE(f.rows().first(), cloudflare); // the row being typed in stays
}

void TestSettingsWindow::onlyRegularFilesAreImported_data()
{
    QTest::addColumn<QString>("source"); // a path, or "fifo": a FIFO no one writes to

    QTest::newRow("a FIFO is not waited for") << "fifo";
    QTest::newRow("a device that never ends") << "/dev/zero";
}

// The two sources would hang an import that simply opened and read them: opening a FIFO for
// reading waits for a writer, and /dev/zero has no end. The file's kind must therefore be checked
// without waiting on it.
void TestSettingsWindow::onlyRegularFilesAreImported()
{
    QFETCH(QString, source);
    TransferFixture f;
    if (source == "fifo") {
        // The row's word is replaced by a real path, which the expected message below then
        // contains.
        source = f.dir.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    }
    f.importFrom(source);
    QVERIFY(errorShown(f.errorLine()));
    QCOMPARE(f.errorLine()->label()->text(),
             QString("Couldn't read \"%1\": not a regular file. Choose a file you can read.").arg(source));
    QCOMPARE(f.rowNames(), (QStringList{"Cloudflare", "Router"}));
}

void TestSettingsWindow::anImportTheSettingsCannotHoldChangesNothing()
{
    // One preset's name takes the settings to a few bytes below the settings file's limit.
    AppSettings settings;
    // Only for measuring: the same presets in the same order as the fixture will write, with the
    // third name left empty. The encoded size is thus everything except that name.
    settings.presets = {preset("Cloudflare", {"1.1.1.1"}), preset("Router", {"192.168.1.1"}), preset("", {"9.9.9.9"})};
    // The bytes left for the third name. Using room - 100 letters of one byte each puts the file
    // about 100 bytes under the limit, which is too little for another preset with an id and two
    // servers.
    const qint64 room = SettingsStore::maxDocumentBytes - SettingsDocument::encode(settings).size();
    TransferFixture f({preset(QString(room - 100, u'r'), {"9.9.9.9"})});
    const QByteArray before = fileBytes(f.settingsFile());
    const QList<DNSPreset> shown = f.model->settings().presets;

    f.importFrom(f.fileWith(PresetTransfer::document({preset("Quad9", {"9.9.9.9", "149.112.112.112"})})));
    QVERIFY(errorShown(f.errorLine()));
    QCOMPARE(f.errorLine()->label()->text(),
             "Couldn't import \"" + f.dir.filePath("presets.json") +
                 "\": would make the settings larger than 1 MiB. Nothing was imported.");
    QCOMPARE(f.model->settings().presets, shown);
    QCOMPARE(f.tab->rows().size(), 3);
    QCOMPARE(fileBytes(f.settingsFile()), before);
    // No save error, because the size is checked before the import is applied. In
    // anImportThatCannotBeSaved the presets are taken over first and the failed write is then
    // reported.
    QVERIFY(!f.model->saveError());
}

void TestSettingsWindow::exportWritesEveryPreset()
{
    TransferFixture f;
    // A name being typed is blank for a moment: the export carries the name last saved, as the file does.
    retype(f.tab->rows().first()->nameField(), "");
    const QString path = f.dir.filePath("exported.json");
    f.exportTo(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read back through the importer's own parser, ids included, so an exported file can be
    // imported again and update the same presets.
    QCOMPARE(PresetTransfer::read(file.readAll()), (QList<DNSPreset>{f.cloudflare, f.router}));
    QVERIFY(!errorShown(f.errorLine()));
    QCOMPARE(f.errorLine()->label()->text(), "Exported 2 presets to \"" + path + "\".");

    // A folder that is not there: the line names the path and why; the next export that succeeds clears it.
    const QString nowhere = f.dir.filePath("missing/exported.json");
    f.exportTo(nowhere);
    QVERIFY(errorShown(f.errorLine()));
    QVERIFY2(f.errorLine()->label()->text().startsWith("Couldn't export to \"" + nowhere + "\": "),
             qPrintable(f.errorLine()->label()->text()));
    QVERIFY(f.errorLine()->label()->text().endsWith(". Choose a folder you can write to."));
    // A failed export must not create the folder or leave a partial file behind.
    QVERIFY(!QFile::exists(nowhere));
    f.exportTo(path);
    QVERIFY(!errorShown(f.errorLine()));

    // A link at the chosen name is not followed: it and the file it leads to stay as they were.
    const QString target = f.fileWith("kept");
    const QString link = f.dir.filePath("link.json");
    QVERIFY(QFile::link(target, link));
    f.exportTo(link);
    QVERIFY(errorShown(f.errorLine()));
    QVERIFY2(f.errorLine()->label()->text().contains("symbolic link"), qPrintable(f.errorLine()->label()->text()));
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(fileBytes(target), "kept");
}

void TestSettingsWindow::aCancelledDialogDoesNothing()
{
    TransferFixture f;
    // With the settings file removed, any save caused by a cancelled dialog would betray itself by
    // creating it again.
    f.forgetSettingsFile();
    f.importFrom(QString());
    f.exportTo(QString());
    QVERIFY(!f.settingsFileExists());
    QCOMPARE(f.rowNames(), (QStringList{"Cloudflare", "Router"}));
    QVERIFY(!errorShown(f.errorLine()));
    QCOMPARE(QDir(f.dir.path()).entryList({"*.json"}, QDir::Files), QStringList());
}

// Follows one speed test from the idle panel through a first round of answers to the final
// figures, then changes a preset's servers. The answers are handed out by the test, so each stage
// can be looked at without waiting.
void TestSettingsWindow::testSpeedShowsFiguresOnTheRows()
{
    SpeedFixture f;
    PresetsTab &tab = *f.tab;
    const QByteArray settingsBefore = fileBytes(f.settingsFile());
    QVERIFY(!settingsBefore.isEmpty());
    QVERIFY(tab.speedTestPanel()->testButton()->isEnabled());
    QVERIFY(tab.speedTestPanel()->progress()->isHidden());
    QVERIFY(tab.speedTestPanel()->cancelButton()->isHidden());
    QVERIFY(tab.speedTestPanel()->line()->isHidden());
    QCOMPARE(f.speedText(0), "(hidden)");

    QTest::mouseClick(tab.speedTestPanel()->testButton(), Qt::LeftButton);
    QVERIFY(f.speedTest.isRunning());
    QVERIFY(!tab.speedTestPanel()->testButton()->isEnabled());
    QVERIFY(!tab.speedTestPanel()->progress()->isHidden());
    QVERIFY(!tab.speedTestPanel()->cancelButton()->isHidden());
    QCOMPARE(tab.speedTestPanel()->progress()->maximum(), 20); // four servers, five queries each
    QCOMPARE(tab.speedTestPanel()->progress()->value(), 0);
    QCOMPARE(f.speedText(0), "testing…");
    const QColor quiet = tab.palette().color(QPalette::PlaceholderText);
    QCOMPARE(f.speedColour(0), quiet);

    // The first round: figures come in, still in the quieter tone, and no preset is marked yet.
    f.answer(4);
    QCOMPARE(tab.speedTestPanel()->progress()->value(), 4);
    QCOMPARE(f.speedText(0), "20 ms");
    QCOMPARE(f.speedColour(0), quiet);
    // Office has lost one query by now, but a single loss is no verdict. "no answer" appears only
    // when the test has ended with all five lost.
    QCOMPARE(f.speedText(1), "testing…");
    QCOMPARE(f.speedText(2), "8.0 ms");

    f.answer();
    QVERIFY(!f.speedTest.isRunning());
    QVERIFY(tab.speedTestPanel()->progress()->isHidden());
    QVERIFY(tab.speedTestPanel()->cancelButton()->isHidden());
    QVERIFY(tab.speedTestPanel()->testButton()->isEnabled());
    QVERIFY2(tab.speedTestPanel()->line()->text().startsWith("Measured "),
             qPrintable(tab.speedTestPanel()->line()->text()));
    QCOMPARE(f.speedText(0), "20 ms");
    QCOMPARE(f.speedColour(0), tab.palette().color(QPalette::WindowText));
    QVERIFY(!f.row(0)->speedLabel()->font().bold());
    QCOMPARE(f.speedText(1), "no answer");
    QCOMPARE(f.speedColour(1), SettingsLook::errorText(tab.palette()));
    QCOMPARE(details(f.row(1)), "10.9.9.9: no answer, 5 lost");
    // A preset's figure is that of its quicker server, here 8 ms against 12 ms. Figures under 10
    // ms have a decimal, so 8 reads "8.0 ms" while 12 and 20 stay whole.
    QCOMPARE(f.speedText(2), "8.0 ms · fastest");
    QVERIFY(f.row(2)->speedLabel()->font().bold());
    QCOMPARE(details(f.row(2)), "9.9.9.9: 8.0 ms, 5 of 5 answered\n149.112.112.112: 12 ms, 5 of 5 answered");
    QCOMPARE(f.row(2)->speedLabel()->accessibleName(), "Speed: 8.0 ms · fastest");
    // The results stay in memory: the settings file is as it was.
    QCOMPARE(fileBytes(f.settingsFile()), settingsBefore);

    // A preset whose servers changed shows no figure, and the fastest mark goes to the fastest of those shown.
    f.row(2)->serversEditor()->setPlainText("9.9.9.10");
    QCOMPARE(f.speedText(2), "(hidden)");
    QCOMPARE(f.speedText(0), "20 ms · fastest");
}

void TestSettingsWindow::cancelStopsTheSpeedTest()
{
    SpeedFixture f;
    PresetsTab &tab = *f.tab;
    QTest::mouseClick(tab.speedTestPanel()->testButton(), Qt::LeftButton);
    // A first test run to its end, so that there are earlier results for the cancelled one to fall
    // back to.
    f.answer();
    const QString measured = tab.speedTestPanel()->line()->text();

    QTest::mouseClick(tab.speedTestPanel()->testButton(), Qt::LeftButton);
    f.answer(2);
    // The test starts with four open queries, one for each server. Two end and each makes room for
    // the next, so four are open again.
    QCOMPARE(f.dnsClient.open(), 4);
    QTest::mouseClick(tab.speedTestPanel()->cancelButton(), Qt::LeftButton);
    QCOMPARE(f.dnsClient.open(), 0);
    QCOMPARE(f.speedTest.queriesInFlight(), 0);
    QVERIFY(!f.speedTest.isRunning());
    QVERIFY(tab.speedTestPanel()->progress()->isHidden());
    QVERIFY(tab.speedTestPanel()->cancelButton()->isHidden());
    QVERIFY(tab.speedTestPanel()->testButton()->isEnabled());
    // The last test that ran to its end shows again.
    QCOMPARE(tab.speedTestPanel()->line()->text(), "The speed test was cancelled. " + measured);
    QCOMPARE(f.speedText(1), "no answer");
    // From the first test: the two answers the second one received before it was cancelled are not
    // mixed in.
    QCOMPARE(f.speedText(2), "8.0 ms · fastest");
}

void TestSettingsWindow::nameFieldsKeepTheirWidthWhileFiguresComeIn()
{
    // "Automatic" has no servers and so takes no part in the test. It is here because its row has
    // no figure, which must not let its name field grow wider than the others.
    SpeedFixture f({preset("Cloudflare", {"1.1.1.1"}), preset("Office", {"10.9.9.9"}), preset("Automatic", {}),
                    preset("Quad9", {"9.9.9.9", "149.112.112.112"})});
    // Widths mean something only once the widget is shown and laid out, so unlike most tests with
    // this fixture this one puts the tab on the screen.
    f.tab->resize(640, 600);
    f.tab->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.tab.get()));
    // Applies pending layout changes at once. The tab's own layout goes first because it sets the
    // width of the rows, and the rows' layouts then divide that width; the other way round would
    // measure old values.
    const auto nameWidths = [&f] {
        QCoreApplication::sendPostedEvents();
        f.tab->layout()->activate();
        for (PresetRow *row : f.tab->rows())
            row->layout()->activate();
        QList<int> widths;
        for (PresetRow *row : f.tab->rows())
            widths.append(row->nameField()->width());
        return widths;
    };

    QTest::mouseClick(f.tab->speedTestPanel()->testButton(), Qt::LeftButton);
    const QList<int> testing = nameWidths();
    // The row without servers has no figure, yet its name ends where the others do.
    QCOMPARE(f.speedText(2), "(hidden)");
    // Collected in a set, equal widths fall together, so a size of 1 means that all four name
    // fields are equally wide.
    QCOMPARE(QSet<int>(testing.cbegin(), testing.cend()).size(), 1);

    f.answer(4);
    QCOMPARE(nameWidths(), testing);
    f.answer();
    QCOMPARE(f.speedText(3), "8.0 ms · fastest");
    QCOMPARE(nameWidths(), testing);
}

void TestSettingsWindow::encryptedPresetsShowTheirTlsSetUp()
{
    using namespace std::chrono_literals;
    DNSPreset encrypted = preset("Quad9", {"9.9.9.9#dns.quad9.net", "149.112.112.112"});
    encrypted.encryption = DnsEncryption::required;
    SpeedFixture f({encrypted});
    // The script gives the set-up time first, then the result of each query. It is keyed by the
    // bare address, while the tooltip shows the server with its "#dns.quad9.net" as written in the
    // preset.
    f.tlsClient.scripts.emplace("9.9.9.9", ScriptedDNSOverTLSClient::Script{30ms, DNSQueryResult::answer(12ms)});
    f.tlsClient.scripts.emplace(
        "149.112.112.112",
        ScriptedDNSOverTLSClient::Script{
            std::unexpected(QStringLiteral("The server's certificate did not pass the check: expired")), {}});
    QTest::mouseClick(f.tab->speedTestPanel()->testButton(), Qt::LeftButton);
    // The encrypted queries end through the event loop and not through answer(), so the test has
    // to wait for them.
    QTRY_VERIFY(!f.speedTest.isRunning());
    // The second server fails during set-up and contributes no time. The preset still gets a
    // figure from the one that answered, and the failure appears only in the details.
    QCOMPARE(f.speedText(0), "12 ms (TLS set-up 30 ms) · fastest");
    QCOMPARE(details(f.row(0)), "9.9.9.9#dns.quad9.net: 12 ms (TLS set-up 30 ms), 5 of 5 answered\n"
                                "149.112.112.112: The server's certificate did not pass the check: expired");
    // With encryption required, no query may go out unencrypted, not even to the server whose
    // certificate was refused.
    QVERIFY(f.dnsClient.sent.isEmpty());
}

// A hand-edited settings file may hold anything as a server; its tooltip shows it as it is, markup and all.
void TestSettingsWindow::speedDetailsShowServersAsWritten()
{
    SpeedFixture f({preset("Odd", {"<b>10.0.0.1</b>"})});
    QTest::mouseClick(f.tab->speedTestPanel()->testButton(), Qt::LeftButton);
    f.answer();
    QCOMPARE(f.speedText(0), "no answer");
    // details() renders the tooltip, so the tags appear here only because they were escaped.
    // Otherwise the text would begin with the bare address.
    QCOMPARE(details(f.row(0)), "<b>10.0.0.1</b>: no answer, 5 lost");
}

void TestSettingsWindow::switchingAConnectionIsSavedAtOnce()
{
    WindowFixture f;
    SettingsView &window = f.show();
    const QList<ConnectionRow *> rows = window.connectionsTab()->rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0]->toggle()->text(), "Home Wi-Fi");
    QCOMPARE(rows[0]->detail()->text(), "wlan0 \u00B7 Wi-Fi \u00B7 Active");
    QCOMPARE(rows[1]->toggle()->text(), "Wired");
    QCOMPARE(rows[1]->detail()->text(), "Ethernet \u00B7 Active");
    QCOMPARE(rows[2]->detail()->text(), "VPN");
    // No choice made yet: the enabled Wi-Fi and Ethernet connections are shown.
    QVERIFY(rows[0]->toggle()->isChecked());
    QVERIFY(rows[1]->toggle()->isChecked());
    QVERIFY(!rows[2]->toggle()->isChecked());
    // The defaults are worked out for display only. Opening the window must not save them as if
    // they were a choice.
    QVERIFY(!f.settingsFileExists());

    window.tabs()->setCurrentIndex(1);
    clickBox(rows[2]->toggle());
    QVERIFY(rows[2]->toggle()->isChecked());
    // Until the first click no choice is stored. That click saves the complete set, so the Wi-Fi
    // and Ethernet connections shown by default are written down together with the VPN.
    QCOMPARE(f.onDisk().visibleServices, std::optional(QSet<ServiceID>{f.wifi, f.ethernet, f.vpn}));
    // Anywhere on the row does as well.
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(rows[0]->width() - 4, rows[0]->height() - 4));
    QVERIFY(!rows[0]->toggle()->isChecked());
    QCOMPARE(f.onDisk().visibleServices, std::optional(QSet<ServiceID>{f.ethernet, f.vpn}));
    QCOMPARE(window.connectionsTab()->rows(), rows);
}

void TestSettingsWindow::aRefusedLaunchAtLoginSpringsBackAndNoFeedMeansNoChecks()
{
    WindowFixture f;
    SettingsView &window = f.show();
    window.tabs()->setCurrentIndex(2);
    GeneralTab *tab = window.generalTab();
    QCOMPARE(tab->lastCheckLine()->text(), "Never checked for updates");
    QVERIFY(!tab->launchAtLoginToggle()->isChecked());
    QVERIFY(!errorShown(tab->launchAtLoginErrorLine()));

    // Refused: the switch springs back and the reason shows under it.
    QFile blocker(f.autostart);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    clickBox(tab->launchAtLoginToggle());
    QVERIFY(!tab->launchAtLoginToggle()->isChecked());
    QVERIFY(errorShown(tab->launchAtLoginErrorLine()));
    // Compared up to the opening bracket; the system's own reason follows, and its wording is not
    // fixed here.
    QVERIFY(tab->launchAtLoginErrorLine()->text().startsWith(
        "Couldn't enable launch at login. Check that your autostart folder can be written. ("));

    QVERIFY(QFile::remove(f.autostart));
    clickBox(tab->launchAtLoginToggle());
    QVERIFY(tab->launchAtLoginToggle()->isChecked());
    QVERIFY(!errorShown(tab->launchAtLoginErrorLine()));
    QVERIFY(f.onDisk().launchAtLogin);

    // This build has no feed: nothing would ever be checked, so the switch is off and cannot be turned on,
    // whatever the updater's stored switch says, and there is nothing to check now either.
    QVERIFY(f.updater->automaticChecksEnabled());
    QVERIFY(!tab->automaticChecksToggle()->isChecked());
    QVERIFY(!tab->automaticChecksToggle()->isEnabled());
    QVERIFY(!tab->checkNowButton()->isEnabled());
    QVERIFY(!tab->noFeedLine()->isHidden());
    QCOMPARE(tab->noFeedLine()->text(), "Updates for this build come with your distribution.");
    QCOMPARE(tab->lastCheckLine()->text(), "Never checked for updates");
}

void TestSettingsWindow::updateChecksWithAFeed()
{
    WindowFixture f;
    // A feed nobody answers; the automatic checks of this updater are off, so nothing is fetched.
    f.storedOptions.setValue("updates/feedUrl", "https://127.0.0.1:9/feed");
    f.storedOptions.setValue("updates/automaticChecksEnabled", false);
    const QDateTime checked(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    // A day after the completed check. The line reports the more recent of the two, so the failure
    // wins until its entry is removed below.
    const QDateTime failed(QDate(2026, 3, 2), QTime(10, 15), Qt::UTC);
    f.storedOptions.setValue("updates/lastCheckDate", checked.toString(Qt::ISODateWithMs));
    f.storedOptions.setValue("updates/lastFailedCheckDate", failed.toString(Qt::ISODateWithMs));
    f.storedOptions.setValue("updates/lastFailureReason", "The update server could not be reached.");
    SettingsView &window = f.show();
    GeneralTab *tab = window.generalTab();
    QVERIFY(tab->automaticChecksToggle()->isEnabled());
    QVERIFY(!tab->automaticChecksToggle()->isChecked());
    QVERIFY(tab->noFeedLine()->isHidden());
    clickBox(tab->automaticChecksToggle());
    QVERIFY(f.updater->automaticChecksEnabled());

    // A failure after the last completed check shows until a check completes.
    QCOMPARE(tab->lastCheckLine()->text(),
             "Last check failed: " + QLocale().toString(failed.toLocalTime(), QLocale::ShortFormat) +
                 ", The update server could not be reached.");
    f.storedOptions.remove("updates/lastFailedCheckDate");
    // The stored entry was changed behind the tab's back, and the line is read again when the
    // window is shown.
    f.controller.show();
    QCOMPARE(tab->lastCheckLine()->text(), GeneralTab::lastCheckedDescription(checked));
}

void TestSettingsWindow::everyControlIsReachedWithTab()
{
    WindowFixture f;
    SettingsView &window = f.show();
    // Keyboard focus exists only in the active window, and tabCycle() depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTabBar *tabBar = window.tabs()->tabBar();

    QList<QWidget *> expected{tabBar};
    for (PresetRow *row : f.rows()) {
        for (QWidget *control : row->focusOrder()) {
            // Disabled controls are skipped by Tab. With two presets those are the first row's
            // move-up button and the last row's move-down button.
            if (control->isEnabled())
                expected.append(control);
        }
    }
    expected.append(window.presetsTab()->addButton());
    expected.append(window.presetsTab()->speedTestPanel()->testButton());
    expected.append(window.presetsTab()->importButton());
    expected.append(window.presetsTab()->exportButton());
    // The speed test's Cancel button is hidden while no test runs and so has no place in the
    // order.
    QCOMPARE(tabCycle(tabBar), expected);

    window.tabs()->setCurrentIndex(1);
    expected = {tabBar};
    for (ConnectionRow *row : window.connectionsTab()->rows())
        expected.append(row->toggle());
    QCOMPARE(tabCycle(tabBar), expected);

    window.tabs()->setCurrentIndex(2);
    GeneralTab *general = window.generalTab();
    // Without an update feed the automatic-check switch and "Check Now" are disabled and skipped.
    expected = {tabBar, general->launchAtLoginToggle()};
    QCOMPARE(tabCycle(tabBar), expected);
}

void TestSettingsWindow::escapeClosesTheWindow()
{
    WindowFixture f;
    SettingsView &window = f.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Sent to a text field, not to the window, to show that Escape works while someone is typing.
    QTest::keyClick(f.rows().first()->nameField(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    f.controller.show();
    QVERIFY(window.isVisible());
}

void TestSettingsWindow::theFootSaysWhySettingsAreNotSaved()
{
    WindowFixture f;
    SettingsView &window = f.show();
    QVERIFY(window.saveErrorLine()->isHidden());
    QVERIFY(window.defaultsLine()->isHidden());

    // A folder where the file should be: root cannot write through that either.
    QVERIFY(QDir().mkpath(f.settingsFile()));
    retype(f.rows().first()->nameField(), "CF");
    QVERIFY(!window.saveErrorLine()->isHidden());
    const QString shown = window.saveErrorLine()->text();
    QVERIFY2(shown.startsWith("Couldn't save settings: the settings file could not be read, so nothing was saved: \"" +
                              f.settingsFile() + "\" is a folder, not a regular file"),
             qPrintable(shown));
    QCOMPARE(window.saveErrorLine()->textFormat(), Qt::PlainText);
    // It stays while saves keep failing, on any tab, and goes with the first save that succeeds.
    window.tabs()->setCurrentIndex(1);
    clickBox(window.connectionsTab()->rows().last()->toggle());
    QVERIFY(!window.saveErrorLine()->isHidden());
    // rmdir() removes only an empty folder, so this also shows that the failed saves left nothing
    // inside it.
    QVERIFY(QDir().rmdir(f.settingsFile()));
    window.tabs()->setCurrentIndex(0);
    retype(f.rows().first()->nameField(), "Cloudflare DNS");
    QVERIFY(window.saveErrorLine()->isHidden());
    QCOMPARE(f.onDisk().presets.first().name, "Cloudflare DNS");

    // An unreadable file that could not be moved aside: the window says the defaults stand in for it.
    const QString folder = f.unusableFileAtThePathLimit("[]");
    SettingsStore store(folder);
    const auto model = f.makeModel(store);
    // Built without the controller, because this case needs a model over the second store instead
    // of the fixture's own.
    SettingsView view(*model, f.speedTest);
    QVERIFY(!view.defaultsLine()->isHidden());
    const QString text = view.defaultsLine()->text();
    QVERIFY2(text.startsWith("The settings shown are the defaults: \"" + folder +
                             "/settings.json\" could not be "
                             "used (document: not an object) and could not be moved aside (File name too long). "),
             qPrintable(text.right(200)));
    QVERIFY2(text.endsWith(". Make the settings folder writable and start Nimbrel again."),
             qPrintable(text.right(200)));
}

void TestSettingsWindow::connectionsAreNamedForPeople()
{
    WindowFixture f;
    f.net.store.addService({ServiceID("lo-uuid"), "lo", "loopback", "lo", true});
    f.net.store.addService({ServiceID("1d3f5a7c-aaaa"), "Wired connection 1", "Ethernet", "enp3s0", true});
    f.net.store.addService({ServiceID("2e4a6b8d-bbbb"), "Wired connection 1", "Ethernet", "", false});
    f.net.store.addService({ServiceID("wg-uuid"), "Tunnel", "WireGuard", "wg0", false});
    f.net.store.addService({ServiceID("br-uuid"), "Bridge", "Bridge", "br0", true});
    f.net.store.addService({ServiceID("ib-uuid"), "Fabric", "infiniband", "", false});
    SettingsView &window = f.show();

    QStringList titles;
    QStringList details;
    for (const ConnectionRow *row : window.connectionsTab()->rows()) {
        titles.append(row->toggle()->text());
        details.append(row->detail()->text());
    }
    const QString dot = " \u00B7 ";
    // Two connections share a name, so each gets an addition: the device if it has one, otherwise
    // the start of its id, here 2e4a6b8d. The six added to the fixture's three make nine, but the
    // loopback one gets no row, which leaves eight.
    QCOMPARE(titles, (QStringList{"Home Wi-Fi", "Wired", "Office VPN", "Wired connection 1 (enp3s0)",
                                  "Wired connection 1 (2e4a6b8d)", "Tunnel", "Bridge", "Fabric"}));
    // Device, kind and "Active" are joined by dots, and a part that does not apply is left out. A
    // type without a wording of its own, such as infiniband, is shown as it came.
    QCOMPARE(details, (QStringList{"wlan0" + dot + "Wi-Fi" + dot + "Active", "Ethernet" + dot + "Active", "VPN",
                                   "enp3s0" + dot + "Ethernet" + dot + "Active", "Ethernet", "wg0" + dot + "WireGuard",
                                   "br0" + dot + "Bridge" + dot + "Active", "infiniband"}));

    // The kinds are only worded for people: the visibility rules still see the types, so the active Wi-Fi and
    // Ethernet connections are shown by default and the loopback profile never is.
    const QList<ConnectionRow *> rows = window.connectionsTab()->rows();
    QVERIFY(rows[0]->toggle()->isChecked());
    QVERIFY(rows[3]->toggle()->isChecked());
    // The bridge is active too, but it is neither Wi-Fi nor Ethernet, so it is not shown by
    // default.
    QVERIFY(!rows[6]->toggle()->isChecked());
    clickBox(rows[4]->toggle());
    // The three that were on by default plus the one just clicked.
    QCOMPARE(f.onDisk().visibleServices, std::optional(QSet<ServiceID>{f.wifi, f.ethernet, ServiceID("1d3f5a7c-aaaa"),
                                                                       ServiceID("2e4a6b8d-bbbb")}));
}

void TestSettingsWindow::ctrlWClosesTheWindowAndCtrlQQuits()
{
    WindowFixture f;
    SettingsView &window = f.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Sent to the multi-line editor, because a text field with the focus is the first to see such
    // a shortcut and must not swallow it.
    QTest::keyClick(f.rows().first()->serversEditor(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!window.isVisible());

    // Ctrl+Q quits Nimbrel from the running event loop, as the menu's "Quit" does.
    f.controller.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Queued so that the key arrives after exec() has started. Quitting before then would have no
    // event loop to end.
    QTimer::singleShot(0, [&] { QTest::keyClick(f.rows().first()->nameField(), Qt::Key_Q, Qt::ControlModifier); });
    // Ends the loop with 1 if the shortcut does nothing, so a failure shows in the exit code
    // instead of a test that hangs.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

// Run once more at scale factor 2 on a 1024 x 768 screen (see CMakeLists.txt), where the screen has less room
// than the window would like.
void TestSettingsWindow::theWindowFitsTheScreen()
{
    WindowFixture f;
    SettingsView &window = f.show();
    // The part of the screen that is left beside panels and docks, which can be smaller than the
    // screen itself.
    const QRect available = window.screen()->availableGeometry();
    // Checked first, because a window cannot be made smaller than its minimum size: if that is too
    // large, no resizing could make it fit.
    QVERIFY2(window.minimumSize().width() <= available.width() && window.minimumSize().height() <= available.height(),
             qPrintable(QStringLiteral("least %1x%2 on %3x%4")
                            .arg(window.minimumSize().width())
                            .arg(window.minimumSize().height())
                            .arg(available.width())
                            .arg(available.height())));
    // The frame includes the title bar, so the window's content alone fitting would not be enough.
    QVERIFY2(available.contains(window.frameGeometry()), qPrintable(QStringLiteral("window at %1,%2 %3x%4")
                                                                        .arg(window.frameGeometry().x())
                                                                        .arg(window.frameGeometry().y())
                                                                        .arg(window.frameGeometry().width())
                                                                        .arg(window.frameGeometry().height())));
    // 520 x 420 is the preferred size and here an upper limit; on a small screen the window may be
    // smaller.
    QVERIFY(window.width() <= 520 && window.height() <= 420);
}

void TestSettingsWindow::everyFieldAndPictureButtonIsNamed()
{
    WindowFixture f;
    SettingsView &window = f.show();
    // The search goes through all descendants, so buttons on tabs that are not in front are
    // checked as well.
    const QList<QAbstractButton *> buttons = window.findChildren<QAbstractButton *>();
    int pictures = 0;
    for (const QAbstractButton *button : buttons) {
        // The tab bar's own scroll arrows are Qt's, named by Qt.
        if (!button->text().isEmpty() || qobject_cast<QTabBar *>(button->parentWidget()))
            continue;
        ++pictures;
        QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->accessibleName()));
        // Each of the two checks prints the other text on failure, which helps to find the button
        // that lacks one.
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->toolTip()));
    }
    // Three for each row: move up, move down and delete. The exact count also catches a new
    // picture button, and guards against the loop having found none at all.
    QCOMPARE(pictures, 3 * f.rows().size());
    const PresetRow *row = f.rows().first();
    QCOMPARE(row->deleteButton()->toolTip(), "Delete preset");
    QCOMPARE(row->nameField()->placeholderText(), "Name");
    QCOMPARE(row->serversEditor()->placeholderText(),
             "Servers, one per line, e.g. 1.1.1.1 or 1.1.1.1#cloudflare-dns.com");
    QCOMPARE(row->nameField()->accessibleName(), "Name");
    QCOMPARE(row->serversEditor()->accessibleName(), "Servers, one per line");
    QCOMPARE(row->encryptionChoice()->accessibleName(), "Encryption (DNS over TLS)");
    for (const QPushButton *button : {window.presetsTab()->importButton(), window.presetsTab()->exportButton()}) {
        QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->text()));
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
    }
}

// The three rows use each mode once as the stored value and once as the newly chosen one.
void TestSettingsWindow::theEncryptionIsSavedAndLoadedWithThePreset_data()
{
    QTest::addColumn<DnsEncryption>("stored");
    QTest::addColumn<DnsEncryption>("chosen");

    QTest::newRow("off, then required") << DnsEncryption::none << DnsEncryption::required;
    QTest::newRow("when available, then off") << DnsEncryption::whenAvailable << DnsEncryption::none;
    QTest::newRow("required, then when available") << DnsEncryption::required << DnsEncryption::whenAvailable;
}

void TestSettingsWindow::theEncryptionIsSavedAndLoadedWithThePreset()
{
    QFETCH(DnsEncryption, stored);
    QFETCH(DnsEncryption, chosen);

    WindowFixture f;
    AppSettings settings;
    DNSPreset cloudflare = preset("Cloudflare", {"1.1.1.1#cloudflare-dns.com", "1.0.0.1"});
    cloudflare.encryption = stored;
    // The encrypted preset goes second, so that a choice wrongly applied to the first row would
    // show up in Router, which has to stay at "Off".
    settings.presets = {preset("Router", {"192.168.1.1"}), cloudflare};
    f.writeSettings(settings);
    f.show();
    QComboBox *choice = f.rows().at(1)->encryptionChoice();
    QCOMPARE(choice->currentText(), EncryptionTexts::modeName(stored));
    QCOMPARE(f.rows().at(0)->encryptionChoice()->currentText(), "Off");

    // The entry is found by its text, so the test does not depend on the order of the list. If the
    // text were not there, findText() would give -1, nothing would be selected and the comparison
    // below would fail.
    choice->setCurrentIndex(choice->findText(EncryptionTexts::modeName(chosen)));
    cloudflare.encryption = chosen;
    QCOMPARE(f.onDisk().presets, (QList<DNSPreset>{settings.presets.at(0), cloudflare}));

    // A window made anew reads it back from the file.
    const auto model = f.makeModel();
    PresetsTab tab(*model, f.speedTest);
    QCOMPARE(tab.rows().at(1)->encryptionChoice()->currentText(), EncryptionTexts::modeName(chosen));
}

void TestSettingsWindow::theUnavailableLineFollowsTheSystem()
{
    WindowFixture f;
    AppSettings settings;
    DNSPreset encrypted = preset("Cloudflare", {"1.1.1.1#cloudflare-dns.com"});
    encrypted.encryption = DnsEncryption::required;
    settings.presets = {encrypted, preset("Router", {"192.168.1.1"})};
    f.writeSettings(settings);
    f.net.store.encrypts = false;
    SettingsView &window = f.show();
    // Uses isVisible(), unlike errorShown(), so it needs the window open with the DNS Servers tab
    // in front. Called while the window is closed it would report false for all rows.
    const auto shown = [&f] {
        QList<bool> lines;
        for (const PresetRow *row : f.rows())
            lines.append(row->encryptionUnavailableLine()->isVisible());
        return lines;
    };
    // Beside the encrypted preset's choice only.
    QCOMPARE(shown(), (QList<bool>{true, false}));
    QCOMPARE(f.rows().first()->encryptionUnavailableLine()->text(), "Encrypted DNS needs systemd-resolved");
    // The choice stays usable without system support: the line informs, and the preset can still
    // be edited.
    QVERIFY(f.rows().first()->encryptionChoice()->isEnabled());

    // Read again at every showing: the system may have been set up for it meanwhile, or no longer.
    window.close();
    f.net.store.encrypts = true;
    f.controller.show();
    QCOMPARE(shown(), (QList<bool>{false, false}));
    window.close();
    f.net.store.encrypts = false;
    f.controller.show();
    QCOMPARE(shown(), (QList<bool>{true, false}));
    // A row added later knows it too.
    QTest::mouseClick(window.presetsTab()->addButton(), Qt::LeftButton);
    QComboBox *choice = f.rows().last()->encryptionChoice();
    // A new row starts without encryption and so shows no line. Asking for it makes the line
    // appear, though the system was last looked at before this row existed.
    choice->setCurrentIndex(choice->findText("Required"));
    QCOMPARE(shown(), (QList<bool>{true, false, true}));
}

// Supplies main() with a QApplication, which the widgets need. The generated moc code is included
// after it because the test class is declared in this source file and not in a header.
QTEST_MAIN(TestSettingsWindow)
#include "tst_SettingsWindow.moc"
