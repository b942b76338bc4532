/*
 * Drives a single preset row through its real widgets and checks what reaches the preset and what
 * is committed. RowFixture holds the preset: the row reads and writes it through a binding, and
 * reports commits, moves and deletion through callbacks that the fixture records. Writing to the
 * preset and committing are separate steps, so a test can tell a change kept in the working copy
 * from one handed on for saving. A test sets up the preset, calls make(), acts on the widgets and
 * then compares the preset, the commits and the messages. Changes made to the preset behind the
 * row's back need a refresh() to show.
 */
#include "application/settings/PresetRow.h"
#include "tests/settings/Typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace nimbrel;
using namespace nimbrel::test;

// Lets the enum travel through the test table's columns and QFETCH. The macro has to stand outside
// any namespace, with the type's full name.
Q_DECLARE_METATYPE(nimbrel::DnsEncryption)

namespace {

// A row over a preset held right here, recording what its actions were asked to do.
struct RowFixture
{
    // The one copy that the row reads and writes. Values set before make() are what the row first
    // shows.
    DNSPreset preset{QUuid::createUuid(), "Cloudflare", {"1.1.1.1", "1.0.0.1"}};
    QList<DNSPreset> commits; // the preset as it was at each commit
    int ups = 0;
    int downs = 0;
    int deletes = 0;
    // Declared last so that it is destroyed first, while the members its callbacks use still
    // exist.
    std::unique_ptr<PresetRow> row;

    // Builds the row over the preset as it stands and shows it. The callbacks capture the
    // fixture's address, so the fixture must stay where it is afterwards. Another call would
    // replace the row, and references to the old one would dangle.
    PresetRow &make(bool canMoveUp = true, bool canMoveDown = true)
    {
        // Reading gives a copy, and writing changes the preset without recording anything. A
        // commit carries no data of its own, so the first action copies the preset as it is at
        // that moment; the row has to write before it commits.
        PresetBinding binding{[this] { return std::optional(preset); }, [this](const DNSPreset &p) { preset = p; }};
        PresetRow::Actions actions{[this] { commits.append(preset); }, [this] { ++ups; }, [this] { ++downs; },
                                   [this] { ++deletes; }};
        row = std::make_unique<PresetRow>(std::move(binding), std::move(actions), canMoveUp, canMoveDown);
        // isVisible() is true just for widgets whose parents are shown as well, so the tests that
        // use it depend on this call.
        row->show();
        return *row;
    }

    QString serversText() const { return row->serversEditor()->toPlainText(); }
    // The message under the servers, empty while none is shown.
    QString serversError() const
    {
        // isHidden() asks about the line itself, whatever the state of its parents. The text is
        // ignored while the line is hidden, so a leftover message does not count as shown.
        return row->serversErrorLine()->isHidden() ? QString() : row->serversErrorLine()->text();
    }
    QString nameError() const { return row->nameErrorLine()->isHidden() ? QString() : row->nameErrorLine()->text(); }
};

} // namespace

class TestPresetRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aShownPresetNamesItsFaultsAndSavesOnlyTrimmedServers_data();
    void aShownPresetNamesItsFaultsAndSavesOnlyTrimmedServers();
    void typedServersAreSavedOnlyWhenValid_data();
    void typedServersAreSavedOnlyWhenValid();
    void typingBackToTheStoredListWritesNothing();
    void typedNamesAreKeptAsTypedAndSavedUnlessBlank_data();
    void typedNamesAreKeptAsTypedAndSavedUnlessBlank();
    void returnInTheNameFieldCommits();
    void aNameTooLongStaysInTheFieldAlone();
    void moveAndDeleteButtonsActAtOnceWhereEnabled();
    void aChosenEncryptionIsSavedAtOnce_data();
    void aChosenEncryptionIsSavedAtOnce();
    void theUnavailableLineFollowsTheSystem();
};

void TestPresetRow::aShownPresetNamesItsFaultsAndSavesOnlyTrimmedServers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("editorText");
    QTest::addColumn<QString>("serversError");
    QTest::addColumn<QString>("nameError");
    QTest::addColumn<QStringList>("saved"); // empty: nothing was committed

    QTest::newRow("a valid preset shows no message and saves nothing")
        << "Cloudflare" << QStringList{"1.1.1.1", "1.0.0.1"} << "1.1.1.1\n1.0.0.1"
        << ""
        << "" << QStringList{};
    QTest::newRow("an empty server list shows its message and saves nothing") << "Empty" << QStringList{} << ""
                                                                              << "At least one server is required"
                                                                              << "" << QStringList{};
    // Merely showing this preset leads to a commit, because the cleaned list differs from the
    // stored one. The editor still shows the stray blanks.
    QTest::newRow("entries with stray blanks are saved trimmed")
        << "Hand-edited" << QStringList{" 1.1.1.1 ", "1.0.0.1\t"} << " 1.1.1.1 \n1.0.0.1\t"
        << ""
        << "" << QStringList{"1.1.1.1", "1.0.0.1"};
    QTest::newRow("an invalid stored entry is named") << "Typo" << QStringList{"1.1.1"} << "1.1.1"
                                                      << "\"1.1.1\" is not a valid IP address"
                                                      << "" << QStringList{};
    QTest::newRow("a blank name shows its message") << " " << QStringList{"1.1.1.1"} << "1.1.1.1"
                                                    << ""
                                                    << "Name cannot be empty" << QStringList{};
    QTest::newRow("a name too long shows its message") << QString(201, u'n') << QStringList{"1.1.1.1"} << "1.1.1.1"
                                                       << ""
                                                       << "Name cannot be longer than 200 characters" << QStringList{};
    // Each of the 17 entries is a valid address, so the message can come from their number alone.
    QTest::newRow("too many servers show their message")
        << "Many" << QStringList(17, "9.9.9.9") << QStringList(17, "9.9.9.9").join(u'\n')
        << "A preset cannot have more than 16 servers"
        << "" << QStringList{};
}

void TestPresetRow::aShownPresetNamesItsFaultsAndSavesOnlyTrimmedServers()
{
    QFETCH(QString, name);
    QFETCH(QStringList, stored);
    QFETCH(QString, editorText);
    QFETCH(QString, serversError);
    QFETCH(QString, nameError);
    QFETCH(QStringList, saved);

    RowFixture f;
    f.preset.name = name;
    f.preset.servers = stored;
    f.make();

    QCOMPARE(f.row->nameField()->text(), name);
    QCOMPARE(f.serversText(), editorText);
    QCOMPARE(f.serversError(), serversError);
    QCOMPARE(f.nameError(), nameError);
    // An empty list can stand for "nothing was committed" because an empty server list is refused
    // and so cannot be a saved value.
    if (saved.isEmpty()) {
        QCOMPARE(f.commits.size(), 0);
        QCOMPARE(f.preset.servers, stored);
    } else {
        // The preset was cleaned up and committed once while the row was being built, before
        // anything was typed.
        QCOMPARE(f.commits.size(), 1);
        QCOMPARE(f.preset.servers, saved);
    }
}

void TestPresetRow::typedServersAreSavedOnlyWhenValid_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QString>("error");

    const QStringList one{"1.1.1.1"};
    const QStringList two{"1.1.1.1", "1.0.0.1"};
    QTest::newRow("blanks and an empty line are left out")
        << one << " 9.9.9.9 \n\n149.112.112.112" << QStringList{"9.9.9.9", "149.112.112.112"} << "";
    QTest::newRow("a comma does not separate: the whole line is named, with how servers are given")
        << one << "1.1.1.1, 8.8.8.8" << one
        << "\"1.1.1.1, 8.8.8.8\" is more than one address: put one server on each line";
    QTest::newRow("only the first invalid entry is named")
        << one << "1.1.1.1\nx\ny" << one << "\"x\" is not a valid IP address";
    // An empty editor is a state on the way to a new list, not a request to remove the servers.
    // The stored ones stay until a valid list replaces them.
    QTest::newRow("clearing keeps the stored servers") << two << "" << two << "At least one server is required";
    QTest::newRow("blank lines only keep the stored servers") << two << "  \n \n"
                                                              << two << "At least one server is required";
    QTest::newRow("a new order is saved") << two << "1.0.0.1\n1.1.1.1" << QStringList{"1.0.0.1", "1.1.1.1"} << "";
    QTest::newRow("IPv6") << one << "2606:4700:4700::1111" << QStringList{"2606:4700:4700::1111"} << "";
    QTest::newRow("duplicates are kept") << one << "9.9.9.9\n9.9.9.9" << QStringList{"9.9.9.9", "9.9.9.9"} << "";
    // The limit is met while typing: the list of 16 is complete and saved before the 17th entry
    // begins. The refusal then leaves those 16 in the preset and does not go back to the stored
    // one.
    QTest::newRow("a 17th server is refused; the 16 before it were saved")
        << one << QStringList(17, "9.9.9.9").join(u'\n') << QStringList(16, "9.9.9.9")
        << "A preset cannot have more than 16 servers";
}

void TestPresetRow::typedServersAreSavedOnlyWhenValid()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, typed);
    QFETCH(QStringList, servers);
    QFETCH(QString, error);

    RowFixture f;
    f.preset.servers = stored;
    f.make();
    retype(f.row->serversEditor(), typed);

    QCOMPARE(f.preset.servers, servers);
    QCOMPARE(f.serversError(), error);
    // The editor keeps exactly what was typed; only the preset gets the cleaned-up list.
    QCOMPARE(f.serversText(), typed);
    // Where the preset ends as it began, even a passing commit would be wrong, so the count has to
    // be zero.
    if (servers == stored) {
        QCOMPARE(f.commits.size(), 0);
    } else {
        // Several commits are allowed, because shorter text can be valid too: "2606:4700:4700::1"
        // is an address on the way to "2606:4700:4700::1111". Just the last one has to hold the
        // final list.
        QVERIFY(!f.commits.isEmpty());
        QCOMPARE(f.commits.last().servers, servers);
    }
    // Every commit saved a valid list that differed from the one before it.
    QStringList previous = stored;
    for (const DNSPreset &commit : std::as_const(f.commits)) {
        QVERIFY(commit.servers != previous);
        previous = commit.servers;
    }
}

void TestPresetRow::typingBackToTheStoredListWritesNothing()
{
    RowFixture f;
    f.make();
    QPlainTextEdit *editor = f.row->serversEditor();
    // Ctrl+End puts the cursor after the last server, so the Backspace removes the final "1" and
    // leaves "1.0.0.".
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(f.serversError(), "\"1.0.0.\" is not a valid IP address");
    type(editor, "1");

    QCOMPARE(f.serversText(), "1.1.1.1\n1.0.0.1");
    QCOMPARE(f.serversError(), QString());
    QCOMPARE(f.commits.size(), 0);
}

void TestPresetRow::typedNamesAreKeptAsTypedAndSavedUnlessBlank_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");

    QTest::newRow("blanks only are refused") << "   "
                                             << "Name cannot be empty";
    QTest::newRow("blanks around a word are kept") << " Work "
                                                   << "";
    QTest::newRow("cleared") << ""
                             << "Name cannot be empty";
}

// Names are treated differently from servers: a blank name does go into the working copy, and just
// the commit is held back. An invalid server list reaches neither.
void TestPresetRow::typedNamesAreKeptAsTypedAndSavedUnlessBlank()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);

    RowFixture f;
    f.make();
    retype(f.row->nameField(), typed);

    // The working copy holds the name exactly as typed, blank or not.
    QCOMPARE(f.preset.name, typed);
    QCOMPARE(f.nameError(), error);
    if (error.isEmpty()) {
        // More than one commit may come from a single name, since every non-blank state on the way
        // can be saved. The last one has to match the field, blanks included.
        QVERIFY(!f.commits.isEmpty());
        QCOMPARE(f.commits.last().name, typed);
    } else {
        // A keystroke that left a non-blank name commits; one that leaves it blank does not.
        for (const DNSPreset &commit : std::as_const(f.commits))
            QVERIFY(!commit.name.trimmed().isEmpty());
    }
    // Editing the name writes the whole preset back, so the servers are checked for having come
    // through unchanged.
    QCOMPARE(f.preset.servers, (QStringList{"1.1.1.1", "1.0.0.1"}));
}

void TestPresetRow::returnInTheNameFieldCommits()
{
    RowFixture f;
    f.make();
    // Return commits even though the name was not changed.
    QTest::keyClick(f.row->nameField(), Qt::Key_Return);
    QCOMPARE(f.commits.size(), 1);

    retype(f.row->nameField(), " ");
    // Counted after the retyping, so that commits made during it are not blamed on the Return key.
    const auto before = f.commits.size();
    QTest::keyClick(f.row->nameField(), Qt::Key_Return);
    QCOMPARE(f.commits.size(), before);
    QCOMPARE(f.nameError(), "Name cannot be empty");
}

void TestPresetRow::aNameTooLongStaysInTheFieldAlone()
{
    RowFixture f;
    f.make();
    const QString tooLong(201, u'n');
    // Pasted over the name, as one edit.
    f.row->nameField()->selectAll();
    // Replaces the selection in one step. Typed letter by letter, the name would pass through
    // valid lengths up to 200, and those would be saved.
    f.row->nameField()->insert(tooLong);
    QCOMPARE(f.nameError(), "Name cannot be longer than 200 characters");
    // A name that is too long is kept out of the working copy as well, where a blank one would be
    // written to it.
    QCOMPARE(f.preset.name, "Cloudflare");
    QTest::keyClick(f.row->nameField(), Qt::Key_Return);
    QCOMPARE(f.commits.size(), 0);

    // Another change of the settings leaves the field and its message as they are.
    f.row->refresh();
    QCOMPARE(f.row->nameField()->text(), tooLong);
    QCOMPARE(f.nameError(), "Name cannot be longer than 200 characters");

    // A rename elsewhere (an import) shows the new name.
    f.preset.name = "Imported";
    // The earlier refresh() found the preset still named "Cloudflare" and left the field alone.
    // Now the name has changed, and that wins over the unsaved text.
    f.row->refresh();
    QCOMPARE(f.row->nameField()->text(), "Imported");
    QCOMPARE(f.nameError(), QString());

    // Setting a line edit's text puts the cursor at the end, so this removes the "d". The commit
    // shows that the field saves again after the refused name.
    QTest::keyClick(f.row->nameField(), Qt::Key_Backspace);
    QCOMPARE(f.commits.size(), 1);
    QCOMPARE(f.commits.last().name, "Importe");
}

void TestPresetRow::moveAndDeleteButtonsActAtOnceWhereEnabled()
{
    RowFixture f;
    PresetRow &row = f.make(false, true);
    QCOMPARE(row.moveUpButton()->toolTip(), "Move earlier in the menu");
    QCOMPARE(row.moveDownButton()->toolTip(), "Move later in the menu");
    QCOMPARE(row.deleteButton()->toolTip(), "Delete preset");
    QVERIFY(!row.moveUpButton()->isEnabled());
    QVERIFY(row.moveDownButton()->isEnabled());
    QVERIFY(row.deleteButton()->isEnabled());

    // Both flags are reversed on the living row, so the buttons must follow the setters and not
    // just the values given at construction.
    row.setCanMoveUp(true);
    row.setCanMoveDown(false);
    QVERIFY(row.moveUpButton()->isEnabled());
    QVERIFY(!row.moveDownButton()->isEnabled());

    QTest::mouseClick(row.moveUpButton(), Qt::LeftButton);
    QTest::mouseClick(row.moveDownButton(), Qt::LeftButton); // disabled: nothing happens
    QTest::mouseClick(row.deleteButton(), Qt::LeftButton);
    QCOMPARE(f.ups, 1);
    QCOMPARE(f.downs, 0);
    QCOMPARE(f.deletes, 1); // at once, nothing to confirm
    // Moving and deleting go through their own actions. The row must not commit the preset as
    // well, or one click would save twice.
    QCOMPARE(f.commits.size(), 0);
}

void TestPresetRow::aChosenEncryptionIsSavedAtOnce_data()
{
    QTest::addColumn<DnsEncryption>("stored");
    QTest::addColumn<QString>("chosen"); // the choice as it reads
    QTest::addColumn<DnsEncryption>("saved");

    QTest::newRow("off to required") << DnsEncryption::none << "Required" << DnsEncryption::required;
    QTest::newRow("off to when available") << DnsEncryption::none << "When available" << DnsEncryption::whenAvailable;
    QTest::newRow("required to off") << DnsEncryption::required << "Off" << DnsEncryption::none;
    QTest::newRow("when available to required")
        << DnsEncryption::whenAvailable << "Required" << DnsEncryption::required;
    // Selecting the current index again makes the combo box send no change signal, so no commit is
    // expected.
    QTest::newRow("the same choice again writes nothing")
        << DnsEncryption::whenAvailable << "When available" << DnsEncryption::whenAvailable;
}

void TestPresetRow::aChosenEncryptionIsSavedAtOnce()
{
    QFETCH(DnsEncryption, stored);
    QFETCH(QString, chosen);
    QFETCH(DnsEncryption, saved);

    RowFixture f;
    // The server carries a host name after the "#". Changing the encryption must not drop or
    // rewrite that part.
    f.preset.servers = {"1.1.1.1#cloudflare-dns.com"};
    f.preset.encryption = stored;
    f.make();
    QComboBox *choice = f.row->encryptionChoice();
    QCOMPARE(choice->count(), 3);
    // The order matters as much as the words: the current index is compared with the enum's number
    // below, so the items and the values of DnsEncryption have to be reordered together.
    QCOMPARE((QStringList{choice->itemText(0), choice->itemText(1), choice->itemText(2)}),
             (QStringList{"Off", "When available", "Required"}));
    // Showing the preset writes nothing; the note on what encryption promises shows while it is on.
    QCOMPARE(choice->currentIndex(), int(stored));
    QCOMPARE(f.commits.size(), 0);
    QCOMPARE(f.row->encryptionNote()->isVisible(), stored != DnsEncryption::none);

    // The index is set from code, yet the row must take it as a choice. If the text were missing,
    // findText() would give -1 and the selection would be cleared.
    choice->setCurrentIndex(choice->findText(chosen));
    QCOMPARE(f.preset.encryption, saved);
    QCOMPARE(f.preset.servers, QStringList{"1.1.1.1#cloudflare-dns.com"});
    // A real change gives exactly one commit, at once, with no Return key or loss of focus needed.
    QCOMPARE(f.commits.size(), saved == stored ? 0 : 1);
    if (!f.commits.isEmpty())
        QCOMPARE(f.commits.last().encryption, saved);
    QCOMPARE(f.row->encryptionNote()->isVisible(), saved != DnsEncryption::none);
    QCOMPARE(f.row->encryptionNote()->text(),
             "\"Required\" never falls back to plaintext. The server's identity is checked only where "
             "systemd-resolved's own DNSOverTLS setting is \"yes\".");

    // A change made elsewhere (an import) shows, and is not written back.
    f.preset.encryption = stored;
    // refresh() moves the index from code too, which must not count as a choice. From off to
    // required, the one commit stays the only one while the choice goes back to "Off".
    f.row->refresh();
    QCOMPARE(choice->currentIndex(), int(stored));
    QCOMPARE(f.commits.size(), saved == stored ? 0 : 1);
}

// The line needs two things at once: a system without support and encryption that is not off. The
// steps below change one of them at a time, so each change has to update the line by itself.
void TestPresetRow::theUnavailableLineFollowsTheSystem()
{
    RowFixture f;
    f.make();
    QLabel *line = f.row->encryptionUnavailableLine();
    QComboBox *choice = f.row->encryptionChoice();
    f.row->setEncryptionSupported(false);
    // With encryption off the preset needs nothing the system lacks.
    QVERIFY(!line->isVisible());
    choice->setCurrentIndex(choice->findText("When available"));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), "Encrypted DNS needs systemd-resolved");
    // Plain text keeps the label from guessing at markup in the message.
    QCOMPARE(line->textFormat(), Qt::PlainText);
    // The choice stays open and is saved: the preset may be used where encryption is supported.
    QVERIFY(choice->isEnabled());
    QCOMPARE(f.preset.encryption, DnsEncryption::whenAvailable);
    // Support can come and go while the row is open. The choice stays "When available" throughout,
    // so the line returns at the next change without a new selection.
    f.row->setEncryptionSupported(true);
    QVERIFY(!line->isVisible());
    f.row->setEncryptionSupported(false);
    QVERIFY(line->isVisible());
    choice->setCurrentIndex(choice->findText("Off"));
    QVERIFY(!line->isVisible());
}

// Widgets need a full QApplication, so this test needs a display or a platform plugin that does
// without one.
QTEST_MAIN(TestPresetRow)
#include "tst_PresetRow.moc"
