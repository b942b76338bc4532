/*
 * Checks how ManagedConfiguration combines the presets.json and policy.json files of several
 * system folders and what it then allows the user. Most tests write files into a temporary "first"
 * and "second" folder, read both and compare the presets, locks and problems that come out. A file
 * that can't be used is left out and named in a problem, while the rest still counts. The
 * remaining tests cover where the folders come from and which earlier DNS settings may be
 * restored, the latter on a configuration filled in by hand.
 */
#include "core/ManagedConfiguration.h"
#include "core/PresetTransfer.h"
#include "core/SettingsStore.h"
#include "tests/support/PresetNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;

namespace {

// Office and the filter play the administrator's presets, the third one the user's. Their ids are
// fixed, because presets are matched by id and not by name.
const DNSPreset office{
    QUuid::fromString(QStringLiteral("0a000000-0000-4000-8000-000000000001")), "Office", {"10.0.0.53"}};
const DNSPreset filter{QUuid::fromString(QStringLiteral("0a000000-0000-4000-8000-000000000002")),
                       "School filter",
                       {"10.0.1.53", "10.0.2.53"}};
const DNSPreset own{QUuid::fromString(QStringLiteral("0b000000-0000-4000-8000-000000000001")), "Home", {"1.1.1.1"}};

// Folders as $XDG_CONFIG_DIRS lists them, "first" and "second", each with the files a row gives.
struct Folders
{
    // The folders vanish with this object, so each row starts with nothing on disk.
    QTemporaryDir dir;

    QString folder(const QString &name) const { return dir.filePath(name); }
    void put(const QString &folderName, const QString &file, const QByteArray &bytes) const
    {
        // This does nothing if the folder is already there, so several files can be put into one
        // folder.
        QDir().mkpath(folder(folderName) + "/Nimbrel");
        QFile out(folder(folderName) + "/Nimbrel/" + file);
        // A failed write would look like an absent file and could let a row pass for the wrong
        // reason, so it aborts the run. The file is closed, and so flushed, when the function
        // returns.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(out.fileName()));
    }
    // The order is part of what is tested: "first" takes precedence over "second". A folder that
    // was never created is simply passed along.
    ManagedConfiguration read() const { return ManagedConfiguration::read({folder("first"), folder("second")}); }
};

// Uses the document format of PresetTransfer, so the deployed file is written by the application's
// own code and not by a copy of the format kept here.
QByteArray presetsFile(const QList<DNSPreset> &presets)
{
    return PresetTransfer::document(presets);
}

using nimbrel::test::names;

} // namespace

// The files an administrator deploys, as Nimbrel reads them beside the user's own presets.
Q_DECLARE_METATYPE(nimbrel::DNSReadResult)

class TestManagedConfiguration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void administratorsPresetsComeBeforeTheUsers_data();
    void administratorsPresetsComeBeforeTheUsers();
    void aLockInEitherFolderHolds_data();
    void aLockInEitherFolderHolds();
    void aLinkedFileIsReadAndALinkNowhereCountsAsAbsent_data();
    void aLinkedFileIsReadAndALinkNowhereCountsAsAbsent();
    void systemFoldersFollowXdgConfigDirs_data();
    void systemFoldersFollowXdgConfigDirs();
    void goingBackOnlyWhereAllowed_data();
    void goingBackOnlyWhereAllowed();
};

void TestManagedConfiguration::administratorsPresetsComeBeforeTheUsers_data()
{
    QTest::addColumn<QByteArray>("first");  // presets.json in the first folder; empty: none
    QTest::addColumn<QByteArray>("second"); // and in the second
    QTest::addColumn<QStringList>("managed");
    QTest::addColumn<QStringList>("shown"); // with the user's own [Home, a copy of Office by id]
    QTest::addColumn<QString>("problem");   // the start of the one problem named; empty: none

    QTest::newRow("none") << QByteArray() << QByteArray() << QStringList() << QStringList{"Home", "Office (mine)"}
                          << QString();
    // The filter comes first because the file lists it first; nothing is sorted by name. The
    // user's copy of Office disappears, as its id is already taken by a managed preset.
    QTest::newRow("the administrator's order, before the user's")
        << presetsFile({filter, office}) << QByteArray() << QStringList{"School filter", "Office"}
        << QStringList{"School filter", "Office", "Home"} << QString();
    // The second folder's "Office elsewhere" has the id of Office and is dropped, while the filter
    // beside it is still added.
    QTest::newRow("folders in order, the first one's id wins")
        << presetsFile({office}) << presetsFile({DNSPreset{office.id, "Office elsewhere", {"10.9.9.9"}}, filter})
        << QStringList{"Office", "School filter"} << QStringList{"Office", "School filter", "Home"} << QString();
    // The file in the second folder still counts. With no managed Office left, the user's copy is
    // shown again.
    QTest::newRow("an invalid file is left out and named")
        << QByteArray("{\"presets\": [{\"name\": \"No id\", \"servers\": [\"10.0.0.1\"]}]}") << presetsFile({filter})
        << QStringList{"School filter"} << QStringList{"School filter", "Home", "Office (mine)"}
        << "first/Nimbrel/presets.json\" could not be used (presets[0].id: missing)";
    QTest::newRow("a file that is no JSON")
        << QByteArray("presets = office") << QByteArray() << QStringList() << QStringList{"Home", "Office (mine)"}
        << "first/Nimbrel/presets.json\" could not be used (not JSON";
}

void TestManagedConfiguration::administratorsPresetsComeBeforeTheUsers()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QStringList, managed);
    QFETCH(QStringList, shown);
    QFETCH(QString, problem);
    Folders folders;
    // Empty bytes mean that no file is written at all; an empty file would be a different case.
    if (!first.isEmpty())
        folders.put("first", "presets.json", first);
    if (!second.isEmpty())
        folders.put("second", "presets.json", second);

    const ManagedConfiguration configuration = folders.read();
    QCOMPARE(names(configuration.presets), managed);
    // Same id as the managed Office but another name and server, so the names shown tell which of
    // the two won.
    const DNSPreset mine{office.id, "Office (mine)", {"192.168.1.1"}};
    QCOMPARE(names(configuration.shownWith({own, mine})), shown);
    if (problem.isEmpty()) {
        QCOMPARE(configuration.problems, QStringList());
    } else {
        QCOMPARE(configuration.problems.size(), 1);
        QVERIFY2(configuration.problems.first().contains(problem), qPrintable(configuration.problems.first()));
    }
}

void TestManagedConfiguration::aLockInEitherFolderHolds_data()
{
    QTest::addColumn<QByteArray>("first");  // policy.json in the first folder; empty: none
    QTest::addColumn<QByteArray>("second"); // and in the second
    QTest::addColumn<bool>("presetsLocked");
    QTest::addColumn<bool>("onlyManaged");
    QTest::addColumn<bool>("automatic"); // whether "Automatic (DHCP)" may be chosen
    QTest::addColumn<QStringList>("lockedOptions");
    QTest::addColumn<QString>("problem");

    QTest::newRow("none") << QByteArray() << QByteArray() << false << false << true << QStringList() << QString();
    QTest::newRow("presets locked") << QByteArray(R"({"lockPresets": true})") << QByteArray() << true << false << true
                                    << QStringList() << QString();
    // Locks only add up: the false in the first folder does not undo the true in the second,
    // although the first folder wins for presets.
    QTest::newRow("a lock in either folder holds")
        << QByteArray(R"({"lockPresets": false})") << QByteArray(R"({"lockPresets": true, "onlyManagedPresets": true})")
        << true << true << true << QStringList() << QString();
    // On its own this lock has no effect, so automatic DNS stays allowed; it needs
    // onlyManagedPresets beside it, as in the next row.
    QTest::newRow("automatic locked only with managed presets only")
        << QByteArray(R"({"lockAutomatic": true})") << QByteArray() << false << false << true << QStringList()
        << QString();
    QTest::newRow("managed presets only, no automatic")
        << QByteArray(R"({"onlyManagedPresets": true, "lockAutomatic": true})") << QByteArray() << false << true
        << false << QStringList() << QString();
    // The options of both folders are united, not replaced by those of the first.
    QTest::newRow("locked options") << QByteArray(R"({"lockedOptions": ["launchAtLogin"]})")
                                    << QByteArray(R"({"lockedOptions": ["showNotifications"]})") << false << false
                                    << true << QStringList{"launchAtLogin", "showNotifications"} << QString();
    // One bad entry drops the whole file, so its valid lockPresets is not applied either and
    // presetsLocked stays false.
    QTest::newRow("an unknown option: the file is left out")
        << QByteArray(R"({"lockPresets": true, "lockedOptions": ["wallpaper"]})") << QByteArray() << false << false
        << true << QStringList() << "(lockedOptions[0]: not one of launchAtLogin,";
    // The value must be a JSON boolean; the string "yes" is not converted.
    QTest::newRow("a lock that is no true or false")
        << QByteArray(R"({"lockPresets": "yes"})") << QByteArray() << false << false << true << QStringList()
        << "(lockPresets: not true or false)";
}

void TestManagedConfiguration::aLockInEitherFolderHolds()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, presetsLocked);
    QFETCH(bool, onlyManaged);
    QFETCH(bool, automatic);
    QFETCH(QStringList, lockedOptions);
    QFETCH(QString, problem);
    Folders folders;
    // Office is managed in every row, so there is always one preset that may be applied, whatever
    // the policy says.
    folders.put("first", "presets.json", presetsFile({office}));
    if (!first.isEmpty())
        folders.put("first", "policy.json", first);
    if (!second.isEmpty())
        folders.put("second", "policy.json", second);

    const ManagedConfiguration configuration = folders.read();
    QCOMPARE(configuration.presetsLocked, presetsLocked);
    QCOMPARE(configuration.onlyManagedPresets, onlyManaged);
    QCOMPARE(configuration.allowsAutomatic(), automatic);
    // Compared as sets, because the order in which the folders' options are joined does not
    // matter.
    QCOMPARE(configuration.lockedOptions, QSet<QString>(lockedOptions.cbegin(), lockedOptions.cend()));
    QVERIFY(configuration.allowsApplying(office.id));
    // The user's own preset may be applied unless only managed ones are allowed; presetsLocked
    // alone does not forbid it.
    QCOMPARE(configuration.allowsApplying(own.id), !onlyManaged);
    const QStringList shown = onlyManaged ? QStringList{"Office"} : QStringList{"Office", "Home"};
    QCOMPARE(names(configuration.shownWith({own})), shown);
    if (problem.isEmpty()) {
        QCOMPARE(configuration.problems, QStringList());
    } else {
        QCOMPARE(configuration.problems.size(), 1);
        QVERIFY2(configuration.problems.first().contains(problem), qPrintable(configuration.problems.first()));
    }
}

void TestManagedConfiguration::aLinkedFileIsReadAndALinkNowhereCountsAsAbsent_data()
{
    QTest::addColumn<QString>("file");    // the file in the first folder that is a symbolic link
    QTest::addColumn<QString>("leadsTo"); // what the link leads to
    QTest::addColumn<QString>("problem"); // the end of the one problem named; empty: none

    for (const QString file : {"presets.json", "policy.json"}) {
        // Kept in a variable because addRow() formats from the raw pointer, which must stay valid
        // during the call.
        const QByteArray name = file.toUtf8();
        QTest::addRow("%s: a link to a regular file is read", name.constData()) << file << "file" << QString();
        QTest::addRow("%s: a link to a link to a regular file is read", name.constData())
            << file << "link" << QString();
        // A dangling link is reported, unlike a file that is simply not there, which gives no
        // problem.
        QTest::addRow("%s: a link that leads nowhere is named", name.constData())
            << file << "nothing"
            << "could not be used (a symbolic link to nothing); Nimbrel goes on without it.";
        QTest::addRow("%s: a link to a folder is named", name.constData())
            << file << "folder"
            << "could not be used (a symbolic link to a folder); Nimbrel goes on without it.";
    }
    // Goes through a link as well, so the size limit is seen to apply to the file behind it.
    QTest::newRow("presets.json: a link to a file over the limit is named")
        << "presets.json"
        << "large"
        << "could not be used (File too large); Nimbrel goes on without it.";
}

// As configuration management deploys files into /etc: a link into a package's folder.
void TestManagedConfiguration::aLinkedFileIsReadAndALinkNowhereCountsAsAbsent()
{
    QFETCH(QString, file);
    QFETCH(QString, leadsTo);
    QFETCH(QString, problem);
    Folders folders;
    // Decides which of the two files is the link under test; the other is a plain file in the same
    // folder.
    const bool presets = file == QLatin1StringView("presets.json");
    // The file the administrator meant, in a folder of its own; the other one in place as usual.
    folders.put("package", file, presets ? presetsFile({office}) : QByteArray(R"({"lockPresets": true})"));
    // One byte over the limit. The size alone must rule it out, as the error expected is about
    // size and not about JSON.
    folders.put("package", "large.json", QByteArray(SettingsStore::maxDocumentBytes + 1, ' '));
    // When presets.json is the link, an empty policy stands beside it; when policy.json is the
    // link, Office is there as a plain file, so the presets must survive a broken policy.
    folders.put("first", presets ? "policy.json" : "presets.json", presets ? QByteArray("{}") : presetsFile({office}));
    // Each word from the row becomes a path. "nothing" leads to gone.json, which is never created,
    // and whatever is left over means the large file.
    const QString target = leadsTo == QLatin1StringView("file")      ? folders.folder("package/Nimbrel/" + file)
                           : leadsTo == QLatin1StringView("link")    ? folders.folder("package/Nimbrel/link.json")
                           : leadsTo == QLatin1StringView("nothing") ? folders.folder("package/Nimbrel/gone.json")
                           : leadsTo == QLatin1StringView("folder")  ? folders.folder("package/Nimbrel")
                                                                     : folders.folder("package/Nimbrel/large.json");
    // Made in every row but followed only in the "link" rows, where the chain runs from the first
    // folder to link.json and on to the real file.
    QVERIFY(QFile::link(folders.folder("package/Nimbrel/" + file), folders.folder("package/Nimbrel/link.json")));
    const QString link = folders.folder("first/Nimbrel/" + file);
    // Taken before the link exists, so the comparison below sees its appearance alone.
    const QList<std::optional<FileStamp>> before = ManagedConfiguration::stamps({folders.folder("first")});
    QVERIFY(QFile::link(target, link));
    // The link is noticed at the next opening, also where it leads nowhere.
    QVERIFY(ManagedConfiguration::stamps({folders.folder("first")}) != before);

    // The second folder does not exist in this test and must not add a problem of its own.
    const ManagedConfiguration configuration = folders.read();
    // A file that could not be used counts as absent.
    QCOMPARE(names(configuration.presets), presets && !problem.isEmpty() ? QStringList() : QStringList{"Office"});
    // The lock comes from the linked policy only. With presets.json as the link the policy is {},
    // so the result is false in those rows.
    QCOMPARE(configuration.presetsLocked, !presets && problem.isEmpty());
    // The message names the link in the system folder and not its target, as that is the path the
    // administrator deployed.
    QCOMPARE(configuration.problems, problem.isEmpty() ? QStringList() : QStringList{'"' + link + "\" " + problem});
    // Left as it was.
    QCOMPARE(QFile::symLinkTarget(link), target);
}

void TestManagedConfiguration::systemFoldersFollowXdgConfigDirs_data()
{
    QTest::addColumn<QByteArray>("variable"); // $XDG_CONFIG_DIRS; "(unset)" for none
    QTest::addColumn<QStringList>("folders");

    QTest::newRow("unset") << QByteArray("(unset)") << QStringList{"/etc/xdg"};
    // A variable set to nothing counts as unset and gives the default folder.
    QTest::newRow("empty") << QByteArray("") << QStringList{"/etc/xdg"};
    QTest::newRow("in order") << QByteArray("/etc/xdg/xdg-ubuntu:/etc/xdg")
                              << QStringList{"/etc/xdg/xdg-ubuntu", "/etc/xdg"};
    // Of the four entries, "config" is relative, the next is empty and the last repeats the third,
    // so one folder remains.
    QTest::newRow("relative and repeated ones left out")
        << QByteArray("config::/usr/share/xdg:/usr/share/xdg") << QStringList{"/usr/share/xdg"};
    // If nothing usable is left, the default applies as if the variable were not set.
    QTest::newRow("only relative ones") << QByteArray("xdg") << QStringList{"/etc/xdg"};
}

void TestManagedConfiguration::systemFoldersFollowXdgConfigDirs()
{
    QFETCH(QByteArray, variable);
    QFETCH(QStringList, folders);
    const QByteArray before = qgetenv("XDG_CONFIG_DIRS");
    // qgetenv() returns an empty array for an unset variable as well as for an empty one, so this
    // flag is needed to restore the right state.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS");
    if (variable == "(unset)")
        qunsetenv("XDG_CONFIG_DIRS");
    else
        qputenv("XDG_CONFIG_DIRS", variable);
    // The result is kept and compared only after the variable is restored: a failing QCOMPARE
    // returns at once and would leave the changed value to later rows.
    const QStringList read = ManagedConfiguration::systemFolders();
    if (wasSet)
        qputenv("XDG_CONFIG_DIRS", before);
    else
        qunsetenv("XDG_CONFIG_DIRS");
    QCOMPARE(read, folders);
}

void TestManagedConfiguration::goingBackOnlyWhereAllowed_data()
{
    QTest::addColumn<bool>("onlyManaged");
    QTest::addColumn<bool>("automaticLocked");
    QTest::addColumn<DNSReadResult>("before");
    QTest::addColumn<bool>("allowed");

    const DNSReadResult officeServers = DNSReadResult::withServers(office.servers);
    const DNSReadResult ownServers = DNSReadResult::withServers(own.servers);
    // Without the restriction to managed presets any earlier setting may come back, even servers
    // that no managed preset has.
    QTest::newRow("own presets allowed: anything") << false << false << ownServers << true;
    QTest::newRow("managed only: a managed preset's servers") << true << false << officeServers << true;
    QTest::newRow("managed only: other servers") << true << false << ownServers << false;
    QTest::newRow("managed only: part of a managed preset")
        << true << false << DNSReadResult::withServers(filter.servers.mid(0, 1)) << false;
    QTest::newRow("managed only: automatic") << true << false << DNSReadResult::notConfigured() << true;
    // Differs from the row before only in the lock, which turns the answer from true to false.
    QTest::newRow("managed only, automatic locked: automatic")
        << true << true << DNSReadResult::notConfigured() << false;
    // A state that could not be read can't be shown to match a managed preset, so it is refused.
    QTest::newRow("managed only: unreadable") << true << false << DNSReadResult::unrecognizedService() << false;
}

void TestManagedConfiguration::goingBackOnlyWhereAllowed()
{
    QFETCH(bool, onlyManaged);
    QFETCH(bool, automaticLocked);
    QFETCH(DNSReadResult, before);
    QFETCH(bool, allowed);
    // Filled in directly without any files, so only the decision itself is tested and not the
    // reading.
    ManagedConfiguration configuration;
    configuration.presets = {office, filter};
    configuration.onlyManagedPresets = onlyManaged;
    configuration.automaticLocked = automaticLocked;
    QCOMPARE(configuration.allowsGoingBackTo(before), allowed);
}

QTEST_GUILESS_MAIN(TestManagedConfiguration)
#include "tst_ManagedConfiguration.moc"
