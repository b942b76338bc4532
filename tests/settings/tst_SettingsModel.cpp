/*
 * Drives the settings model over a real store, autostart folder and updater, and compares what it
 * shows with what is on disk. A change goes into the model first and is then handed to the store.
 * The two may differ on purpose: a blank name stays blank in the model while the file keeps the
 * last usable one, and a failed save leaves the model ahead of the file. Several tests remove the
 * settings file before they act, so that its return proves a write and its absence proves there
 * was none. Failures are made from real obstacles in the file system, which are then cleared to
 * see the model recover.
 */
#include "tests/settings/SettingsFixture.h"
#include "tests/support/PresetNames.h"

#include <QSignalSpy>
#include <QTest>

using namespace nimbrel;
using namespace nimbrel::test;

class TestSettingsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void creationWithoutAFileSeedsAndWritesNothing();
    void addPresetAppendsAndWritesEachTime();
    void deleteAndMoveWriteEvenWhenNothingChanges_data();
    void deleteAndMoveWriteEvenWhenNothingChanges();
    void blankNamesAreWrittenFromTheLastRecordHandedToTheStore();
    void aFailedSaveStillBecomesTheFallback();
    void saveFailuresAreKeptUntilASaveSucceeds_data();
    void saveFailuresAreKeptUntilASaveSucceeds();
    void defaultsStandingInForAFileThatStayedSayWhy();
    void firstToggleMakesTheDefaultExplicit();
    void launchAtLoginWritesAndRemovesTheAutostartEntry();
    void aRefusedLaunchAtLoginChangesNothingAndSaysWhy_data();
    void aRefusedLaunchAtLoginChangesNothingAndSaysWhy();
    void updateSwitchIsWrittenThroughEvenWhenUnchanged();
};

void TestSettingsModel::creationWithoutAFileSeedsAndWritesNothing()
{
    SettingsFixture f;
    const auto model = f.makeModel();

    QCOMPARE(model->settings(), AppSettings::seeded());
    QCOMPARE(model->services(), f.net.config.services());
    QCOMPARE(model->services().size(), 3);
    QCOMPARE(model->launchAtLoginError(), std::nullopt);
    QCOMPARE(model->lastUpdateCheck(), std::nullopt);
    QCOMPARE(model->automaticallyChecksForUpdates(), true);
    // Not even the folder may appear: opening the settings without changing anything has to leave
    // the disk alone.
    QVERIFY(!QFileInfo::exists(f.store.directory()));

    // The record loaded at creation is the fallback until something is saved.
    DNSPreset first = model->settings().presets.first();
    first.name = "";
    model->setPreset(first);
    model->persist();
    // The blank name was replaced by the seeded one on its way to the file, so the document equals
    // the seeded settings although the model's copy does not.
    QCOMPARE(f.onDisk(), AppSettings::seeded());
    QCOMPARE(model->settings().presets.first().name, QString());
}

void TestSettingsModel::addPresetAppendsAndWritesEachTime()
{
    SettingsFixture f;
    const auto model = f.makeModel();
    QSignalSpy changes(model.get(), &SettingsModel::settingsChanged);

    model->addPreset();
    QVERIFY(f.settingsFileExists());
    // The file of the first addition is removed, so finding one again proves that the second
    // addition wrote too.
    f.forgetSettingsFile();
    model->addPreset();
    QVERIFY(f.settingsFileExists());

    const QList<DNSPreset> presets = model->settings().presets;
    // The two seeded presets stay in front. New ones may share a name and are told apart by their
    // ids, so nothing may look a preset up by name.
    QCOMPARE(names(presets), (QStringList{"Cloudflare", "Router", "New Preset", "New Preset"}));
    QCOMPARE(presets[2].servers, QStringList{"1.1.1.1"});
    QCOMPARE(presets[3].servers, QStringList{"1.1.1.1"});
    QVERIFY(presets[2].id != presets[3].id);
    QVERIFY(!presets[2].id.isNull());
    QCOMPARE(f.onDisk().presets, presets);
    // One signal for each addition; the save that follows must not send another.
    QCOMPARE(changes.count(), 2);
}

void TestSettingsModel::deleteAndMoveWriteEvenWhenNothingChanges_data()
{
    QTest::addColumn<QStringList>("before"); // names; "A again" is a second preset with A's id
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("target"); // a name, or one no preset has
    QTest::addColumn<QStringList>("after");

    const QStringList abc{"A", "B", "C"};
    QTest::newRow("delete an unknown id") << abc << "delete"
                                          << "X" << abc;
    // Ids are not forced to be unique in a file. Deleting A takes out both "A" and "A again", not
    // just the first match.
    QTest::newRow("delete removes every preset of the id") << QStringList{"A", "B", "C", "A again"} << "delete"
                                                           << "A" << QStringList{"B", "C"};
    QTest::newRow("delete the only one") << QStringList{"A"} << "delete"
                                         << "A" << QStringList{};
    QTest::newRow("move the first one earlier") << abc << "up"
                                                << "A" << abc;
    QTest::newRow("move the last one later") << abc << "down"
                                             << "C" << abc;
    QTest::newRow("move an unknown id") << abc << "down"
                                        << "X" << abc;
    QTest::newRow("move the second one earlier") << abc << "up"
                                                 << "B" << QStringList{"B", "A", "C"};
    QTest::newRow("move the second one later") << abc << "down"
                                               << "B" << QStringList{"A", "C", "B"};
}

void TestSettingsModel::deleteAndMoveWriteEvenWhenNothingChanges()
{
    QFETCH(QStringList, before);
    QFETCH(QString, operation);
    QFETCH(QString, target);
    QFETCH(QStringList, after);

    SettingsFixture f;
    AppSettings settings;
    // X gets an id that no preset carries, which makes it the unknown target of the table's rows.
    QHash<QString, QUuid> ids{{"X", QUuid::createUuid()}};
    for (const QString &name : before) {
        // Takes the text before the first blank as the owner of the id: "A again" gives "A", finds
        // its id already there and shares it.
        const QString owner = name.section(' ', 0, 0);
        if (!ids.contains(owner))
            ids.insert(owner, QUuid::createUuid());
        settings.presets.append(DNSPreset{ids[owner], name, {"1.1.1.1"}});
    }
    f.writeSettings(settings);
    const auto model = f.makeModel();
    // With the file gone, its presence at the end proves a write even where the list came out
    // unchanged.
    f.forgetSettingsFile();

    // A move is given as a step of -1 or 1 places. At either end of the list, or for an unknown
    // id, it leaves the order as it is.
    if (operation == "delete")
        model->deletePreset(ids[target]);
    else
        model->movePreset(ids[target], operation == "up" ? -1 : 1);

    QVERIFY(f.settingsFileExists());
    QCOMPARE(names(model->settings().presets), after);
    QCOMPARE(f.onDisk().presets, model->settings().presets);
}

void TestSettingsModel::blankNamesAreWrittenFromTheLastRecordHandedToTheStore()
{
    SettingsFixture f;
    AppSettings settings;
    settings.presets = {preset("Work", {"1.1.1.1"}), preset("", {"8.8.8.8"})};
    f.writeSettings(settings);
    const auto model = f.makeModel();

    DNSPreset work = model->settings().presets[0];
    // Empty, spaces with a tab and a bare line break all count as blank. The file keeps "Work"
    // each time, so a blank name must not become the next fallback.
    for (const QString blank : {"", "  \t", "\n"}) {
        work.name = blank;
        model->setPreset(work);
        model->persist();
        QCOMPARE(f.onDisk().presets[0].name, "Work");
        QCOMPARE(model->settings().presets[0].name, blank);
    }
    // The second preset had no name to fall back on: its blank name is written as it is.
    QCOMPARE(f.onDisk().presets[1].name, QString());

    work.name = "Office";
    model->setPreset(work);
    // This save moves the fallback from "Work" to "Office". The blank name that follows is
    // therefore written as "Office" and not as the name first loaded.
    model->persist();
    work.name = " ";
    model->setPreset(work);
    model->persist();
    QCOMPARE(f.onDisk().presets[0].name, "Office");
}

// The fallback is the last record handed to the store, whether or not it reached the disk.
// Otherwise a name given while saving fails would be lost once the field is blanked.
void TestSettingsModel::aFailedSaveStillBecomesTheFallback()
{
    SettingsFixture f;
    const auto model = f.makeModel();
    // A file where the settings folder should be: every save fails, also for root.
    QFile blocker(f.store.directory());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    DNSPreset first = model->settings().presets.first();
    first.name = "Renamed";
    model->setPreset(first);
    // This save fails, but "Renamed" is remembered from here on.
    model->persist();
    first.name = "";
    model->setPreset(first);
    model->persist();

    QVERIFY(QFile::remove(f.store.directory()));
    // The first save that can succeed. The model's name is blank, so the file gets "Renamed",
    // which had never been on disk before.
    model->persist();
    QCOMPARE(f.onDisk().presets.first().name, "Renamed");
    QCOMPARE(model->settings().presets.first().name, QString());
}

void TestSettingsModel::saveFailuresAreKeptUntilASaveSucceeds_data()
{
    // Root ignores permissions, so each failure is made of things in the way.
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("step");

    QTest::newRow("a file where the folder should be") << "file at folder"
                                                       << "Could not create the folder";
    // Something other than a file at its name is never replaced.
    QTest::newRow("a folder where the file should be") << "folder at file"
                                                       << "the settings file could not be read, so nothing was saved";
    // The temporary file is made without a name and gets one only when it replaces the document.
    QTest::newRow("no room for the temporary file's name") << "path limit"
                                                           << "Could not replace";
}

// Takes the model through one good save, two failed ones and, where the obstacle can be removed, a
// recovery. The message has to last until a save succeeds.
void TestSettingsModel::saveFailuresAreKeptUntilASaveSucceeds()
{
    QFETCH(QString, blocker);
    QFETCH(QString, step);
    SettingsFixture f;
    SettingsStore deep(f.folderAtThePathLimit());
    // Both stores exist in every row; the reference just picks the one the model works on.
    SettingsStore &store = blocker == "path limit" ? deep : f.store;
    const auto model = f.makeModel(store);
    // This save has to succeed, so that later failures have a known last good state to be compared
    // with.
    model->addPreset();
    QCOMPARE(model->saveError(), std::nullopt);
    const AppSettings saved = store.load();
    QCOMPARE(saved, model->settings());
    // Watches from after the good save, so the counts below cover just the failures and the
    // recovery.
    QSignalSpy changes(model.get(), &SettingsModel::saveErrorChanged);

    const QString file = store.directory() + "/settings.json";
    if (blocker == "file at folder") {
        // The folder has to go before a file can take its name. Opening the file for writing
        // creates it.
        QVERIFY(QDir(store.directory()).removeRecursively());
        QFile folder(store.directory());
        QVERIFY(folder.open(QIODevice::WriteOnly));
    } else if (blocker == "folder at file") {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
    }
    // The "path limit" row puts nothing in the way. Its first save had no document to replace;
    // this one has, and fails at that step.
    model->addPreset();
    QVERIFY(model->saveError().has_value());
    QVERIFY2(model->saveError()->startsWith(step), qPrintable(*model->saveError()));
    QCOMPARE(changes.count(), 1);
    // Another failure keeps the message; the file, where one is left, holds what was last saved, which is what
    // the menu goes on showing.
    model->deletePreset(model->settings().presets.first().id);
    QVERIFY(model->saveError().has_value());
    // The length of the path cannot be cleared away, so this row ends with the file still holding
    // the one good save.
    if (blocker == "path limit") {
        QCOMPARE(store.load(), saved);
        return;
    }
    if (blocker == "file at folder")
        QVERIFY(QFile::remove(store.directory()));
    else
        QVERIFY(QDir().rmdir(file));
    model->persist();
    QCOMPARE(model->saveError(), std::nullopt);
    // Three signals: the first failure, the second one although a message was already there, and
    // the save that cleared it.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(store.load(), model->settings());
}

void TestSettingsModel::defaultsStandingInForAFileThatStayedSayWhy()
{
    SettingsFixture f;
    // A file that cannot be read where it cannot be moved aside: it stays, and the defaults are shown instead.
    const QString folder = f.unusableFileAtThePathLimit("{ not json");
    SettingsStore store(folder);
    const auto model = f.makeModel(store);
    QCOMPARE(model->settings(), AppSettings::seeded());
    QVERIFY(model->defaultsReason().has_value());
    const QString &reason = *model->defaultsReason();
    // The folder's path is close to the longest allowed, so just the last 200 characters are
    // printed if the check fails.
    QVERIFY2(reason.contains(folder + "/settings.json\" could not be used (not JSON"), qPrintable(reason.right(200)));
    QVERIFY2(reason.endsWith("could not be moved aside (File name too long)"), qPrintable(reason.right(200)));

    // A file that was moved aside, or none at all, is no reason to mention.
    f.writeDocument("{ not json");
    // In the ordinary folder there is room for the longer name, so the unreadable file is moved to
    // ".corrupt" and no reason is given.
    QCOMPARE(f.makeModel()->defaultsReason(), std::nullopt);
    QVERIFY(QFile::exists(f.settingsFile() + ".corrupt"));
    // The model before this one moved the file away, so this one finds none and covers the second
    // case.
    QCOMPARE(f.makeModel()->defaultsReason(), std::nullopt);
}

void TestSettingsModel::firstToggleMakesTheDefaultExplicit()
{
    SettingsFixture f;
    f.writeDocument(R"({"version": 2, "presets": [], "launchAtLogin": false,
                        "unresolvedServiceNames": ["Gone Adapter"]})");
    const auto model = f.makeModel();
    // No value means that the default choice of connections applies. It is not the same as an
    // empty set, which would show none.
    QCOMPARE(model->settings().visibleServices, std::nullopt);
    QCOMPARE(model->settings().unresolvedServiceNames, QSet<QString>{"Gone Adapter"});
    f.forgetSettingsFile();

    const NetworkServiceInfo vpn = model->services()[2];
    QCOMPARE(vpn.id, f.vpn);
    // By default Wi-Fi and Ethernet show and the VPN does not. Turning on the VPN has to store all
    // three; storing it alone would hide the other two.
    model->setVisible(vpn, true);

    const QSet<ServiceID> expected{f.wifi, f.ethernet, f.vpn};
    QCOMPARE(model->settings().visibleServices, std::optional(expected));
    // Making the choice explicit also drops the names that no connection was found for, here "Gone
    // Adapter".
    QCOMPARE(model->settings().unresolvedServiceNames, QSet<QString>{});
    QVERIFY(f.settingsFileExists());
    QCOMPARE(f.onDisk().visibleServices, std::optional(expected));

    // The set is explicit by now, so this takes out the Wi-Fi connection alone and leaves the
    // other two.
    model->setVisible(model->services()[0], false);
    QCOMPARE(f.onDisk().visibleServices, std::optional(QSet<ServiceID>{f.ethernet, f.vpn}));
}

void TestSettingsModel::launchAtLoginWritesAndRemovesTheAutostartEntry()
{
    SettingsFixture f;
    const auto model = f.makeModel();
    const QString entry = f.autostart + "/org.nimbrel.Nimbrel.desktop";

    // One call has two effects that must agree: the entry in the autostart folder and the flag in
    // the settings file.
    model->setLaunchAtLogin(true);
    QVERIFY(QFile::exists(entry));
    QCOMPARE(model->settings().launchAtLogin, true);
    QCOMPARE(f.onDisk().launchAtLogin, true);
    QCOMPARE(model->launchAtLoginError(), std::nullopt);

    model->setLaunchAtLogin(false);
    QVERIFY(!QFile::exists(entry));
    QCOMPARE(model->settings().launchAtLogin, false);
    QCOMPARE(f.onDisk().launchAtLogin, false);
}

void TestSettingsModel::aRefusedLaunchAtLoginChangesNothingAndSaysWhy_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enable") << true;
    QTest::newRow("disable") << false;
}

// Made to fail for root too: for enabling, a file where the autostart folder should be; for disabling, a folder
// with something in it where the entry should be.
void TestSettingsModel::aRefusedLaunchAtLoginChangesNothingAndSaysWhy()
{
    QFETCH(bool, enabled);

    // Sets up the obstacle before the model exists, along with the system's own wording of the
    // failure, which the model's message has to carry in brackets.
    SettingsFixture f;
    const QString entry = f.autostart + "/org.nimbrel.Nimbrel.desktop";
    QString description;
    if (enabled) {
        QFile blocker(f.autostart);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        description = QString("The folder %1 could not be created: Not a directory.").arg(f.autostart);
    } else {
        AppSettings settings;
        // Launch at login has to be on already, or turning it off would be no change.
        settings.launchAtLogin = true;
        f.writeSettings(settings);
        // Creates a folder under the entry's own name with another one inside. A folder that is
        // not empty cannot be removed as a file would be.
        QVERIFY(QDir().mkpath(entry + "/kept"));
        description = QString("%1 could not be removed: Directory not empty.").arg(entry);
    }
    const auto model = f.makeModel();
    f.forgetSettingsFile();
    QSignalSpy errors(model.get(), &SettingsModel::launchAtLoginErrorChanged);

    model->setLaunchAtLogin(enabled);
    const QString expected =
        QString("Couldn't %1 launch at login. Check that your autostart folder can be written. (%2)")
            .arg(enabled ? "enable" : "disable", description);
    QCOMPARE(model->launchAtLoginError(), std::optional(expected));
    // The setting keeps its old value, so the switch goes on showing what is really in place.
    QCOMPARE(model->settings().launchAtLogin, !enabled);
    // A refused change must not be saved. The file was removed above, so any write would show
    // here.
    QVERIFY(!f.settingsFileExists());
    QCOMPARE(errors.count(), 1);

    // Once the way is clear, the same change succeeds, clears the message and is saved.
    if (enabled)
        QVERIFY(QFile::remove(f.autostart));
    else
        QVERIFY(QDir(entry).removeRecursively());
    model->setLaunchAtLogin(enabled);
    QCOMPARE(model->launchAtLoginError(), std::nullopt);
    QCOMPARE(model->settings().launchAtLogin, enabled);
    QCOMPARE(f.onDisk().launchAtLogin, enabled);
    QCOMPARE(QFile::exists(entry), enabled);
}

void TestSettingsModel::updateSwitchIsWrittenThroughEvenWhenUnchanged()
{
    SettingsFixture f;
    const auto model = f.makeModel();
    QCOMPARE(model->automaticallyChecksForUpdates(), true);
    QSignalSpy changes(model.get(), &SettingsModel::automaticallyChecksForUpdatesChanged);

    // Someone else turned the updater's switch off; the model still shows on. Setting the shown value again is
    // passed on all the same.
    f.updater->setAutomaticChecksEnabled(false);
    model->setAutomaticallyChecksForUpdates(true);
    QCOMPARE(f.updater->automaticChecksEnabled(), true);
    // The shown value did not change, yet the signal is sent once: the model reports that it was
    // set, not that it differs.
    QCOMPARE(changes.count(), 1);

    model->setAutomaticallyChecksForUpdates(false);
    QCOMPARE(f.updater->automaticChecksEnabled(), false);
    QCOMPARE(model->automaticallyChecksForUpdates(), false);
    // The switch is kept with the updater's own options, so changing it must not create a settings
    // file.
    QVERIFY(!f.settingsFileExists());

    // The date of the last check is read again only when asked.
    const QDateTime checked(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    f.storedOptions.setValue("updates/lastCheckDate", checked.toString(Qt::ISODateWithMs));
    QCOMPARE(model->lastUpdateCheck(), std::nullopt);
    // Until this call the model goes on showing that no check was made, although a date is already
    // stored. Whoever shows the date has to ask for it.
    model->refreshUpdateStatus();
    QCOMPARE(model->lastUpdateCheck(), std::optional(checked));
}

// The model is tested without widgets or a display, so it must not come to depend on either.
QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_SettingsModel.moc"
