/*
 * Checks the three-way merge in SettingsMerge::rebasing, which takes the common base, the window's
 * copy and the file's copy, in that order. Presets are written as short strings: presets() turns
 * such a string into records, and lettersOf() turns the merged list back into one, so a row reads
 * as four small lists. The second test does the same for the shown services and launch at login,
 * with all the presets equal.
 */
#include "core/SettingsMerge.h"

#include <QTest>

using namespace nimbrel;

namespace {

// The same id for the same letter, in every copy of a row.
QUuid idOf(QChar letter)
{
    // A version 5 UUID is computed from its input alone, so "B" gives the same id in base, mine
    // and theirs without a table.
    return QUuid::createUuidV5(QUuid(), QString(letter));
}

// "A B2 C": presets A, B and C, where B has another name ("B2") than plain B.
QList<DNSPreset> presets(const QString &letters)
{
    QList<DNSPreset> list;
    // The first letter makes the id and the whole token the name: "A B2" gives the ids of A and B
    // with the names "A" and "B2". Skipping empty parts lets "" stand for an empty list.
    for (const QString &token : letters.split(u' ', Qt::SkipEmptyParts))
        list.append(DNSPreset{idOf(token.front()), token, {QStringLiteral("192.0.2.1")}});
    return list;
}

QString lettersOf(const QList<DNSPreset> &list)
{
    QStringList tokens;
    for (const DNSPreset &preset : list) {
        // A name that ended up on another preset's id shows as "?" and fails the comparison. Names
        // must not be empty, as front() needs a first letter.
        const bool known = preset.id == idOf(preset.name.front());
        tokens.append(known ? preset.name : QStringLiteral("?"));
    }
    return tokens.join(u' ');
}

AppSettings withPresets(const QString &letters)
{
    AppSettings settings;
    settings.presets = presets(letters);
    return settings;
}

using Services = std::optional<QSet<ServiceID>>;

// services({}) is a choice of nothing, while a plain Services() is no choice at all; the rows
// below use both.
Services services(std::initializer_list<const char *> ids)
{
    QSet<ServiceID> set;
    for (const char *id : ids)
        set.insert(ServiceID(QString::fromLatin1(id)));
    return set;
}

} // namespace

// Lets the optional set travel through the columns of the test data and QFETCH.
Q_DECLARE_METATYPE(Services)

// Carrying the edits of a window over onto a settings file that another program changed meanwhile.
class TestSettingsMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presetChangesOfBothSidesAreKept_data();
    void presetChangesOfBothSidesAreKept();
    void shownConnectionsAndLaunchAtLoginKeepBothSidesChanges_data();
    void shownConnectionsAndLaunchAtLoginKeepBothSidesChanges();
};

void TestSettingsMerge::presetChangesOfBothSidesAreKept_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing changed here: theirs as they are") << "A B"
                                                              << "A B"
                                                              << "A B C"
                                                              << "A B C";
    QTest::newRow("a rename here on top of their import") << "A B"
                                                          << "A B2"
                                                          << "A B C"
                                                          << "A B2 C";
    QTest::newRow("each renamed another preset") << "A B"
                                                 << "A2 B"
                                                 << "A B3"
                                                 << "A2 B3";
    // A conflict on one preset: A2 here against A3 there gives A2.
    QTest::newRow("both renamed the same preset: the window's typing wins") << "A B"
                                                                            << "A2 B"
                                                                            << "A3 B"
                                                                            << "A2 B";
    QTest::newRow("a delete here") << "A B C"
                                   << "A C"
                                   << "A B C D"
                                   << "A C D";
    // Both sides appended after A. Their C keeps its place and N follows it.
    QTest::newRow("a preset added here comes after theirs") << "A"
                                                            << "A N"
                                                            << "A C"
                                                            << "A C N";
    // B was deleted there but edited here, so it comes back as B2. In the next row B is untouched
    // here, and their delete stands.
    QTest::newRow("changed here, deleted there: nothing typed is lost") << "A B"
                                                                        << "A B2"
                                                                        << "A"
                                                                        << "A B2";
    QTest::newRow("deleted there, untouched here") << "A B"
                                                   << "A B"
                                                   << "A"
                                                   << "A";
    QTest::newRow("a move here on their longer list") << "A B C"
                                                      << "B A C"
                                                      << "A B C D"
                                                      << "B A C D";
    // A and B swap the places they hold in their list, the first and the third, while the new C
    // stays between them.
    QTest::newRow("a move here around their new preset") << "A B"
                                                         << "B A"
                                                         << "A C B"
                                                         << "B C A";
    // Both rows of the base carry the id of A, so the id alone cannot tell which one was edited.
    // The edit must land on the second and leave the first as "A".
    QTest::newRow("a repeated id: the second copy edited") << "A A"
                                                           << "A A2"
                                                           << "A A C"
                                                           << "A A2 C";
    // A was not touched here, so their removal of it holds, and only the new N is left.
    QTest::newRow("their file emptied, a preset added here") << "A"
                                                             << "A N"
                                                             << ""
                                                             << "N";
}

void TestSettingsMerge::presetChangesOfBothSidesAreKept()
{
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QString, expected);
    const AppSettings merged = SettingsMerge::rebasing(withPresets(base), withPresets(mine), withPresets(theirs));
    QCOMPARE(lettersOf(merged.presets), expected);
}

void TestSettingsMerge::shownConnectionsAndLaunchAtLoginKeepBothSidesChanges_data()
{
    QTest::addColumn<Services>("base");
    QTest::addColumn<Services>("mine");
    QTest::addColumn<Services>("theirs");
    QTest::addColumn<Services>("expected");
    // Launch at login in the same four copies, as "base mine theirs expected".
    QTest::addColumn<QString>("launch");

    QTest::newRow("untouched here") << services({"x"}) << services({"x"}) << services({"x", "z"})
                                    << services({"x", "z"}) << "0 0 1 1";
    QTest::newRow("one shown here, one there")
        << services({"x"}) << services({"x", "y"}) << services({"x", "z"}) << services({"x", "y", "z"}) << "0 1 0 1";
    // Hiding x here removes x alone: z, added there, stays. Launch at login was switched off here
    // while theirs still has it on, so it ends up off.
    QTest::newRow("one hidden here") << services({"x"}) << services({}) << services({"x", "z"}) << services({"z"})
                                     << "1 0 1 0";
    // Services are chosen here only, so {y} is taken over. Launch at login is 1 in base and mine,
    // so their change to 0 wins.
    QTest::newRow("the first choice made here")
        << Services() << services({"y"}) << Services() << services({"y"}) << "1 1 0 0";
}

void TestSettingsMerge::shownConnectionsAndLaunchAtLoginKeepBothSidesChanges()
{
    QFETCH(Services, base);
    QFETCH(Services, mine);
    QFETCH(Services, theirs);
    QFETCH(Services, expected);
    QFETCH(QString, launch);
    const QStringList launches = launch.split(u' ');
    QList<AppSettings> copies;
    // Only the first three digits are inputs; the fourth is the expected result. For "0 1 0 1" the
    // copies get off, on, off, and the merge must give on.
    for (qsizetype i = 0; i < 3; ++i) {
        // The same preset in each copy, so that the preset merge has nothing to do here.
        AppSettings copy = withPresets("A");
        copy.visibleServices = QList<Services>{base, mine, theirs}.at(i);
        copy.launchAtLogin = launches.at(i) == u'1';
        copies.append(copy);
    }

    const AppSettings merged = SettingsMerge::rebasing(copies.at(0), copies.at(1), copies.at(2));
    QCOMPARE(merged.visibleServices, expected);
    QCOMPARE(merged.launchAtLogin, launches.at(3) == u'1');
}

QTEST_GUILESS_MAIN(TestSettingsMerge)
#include "tst_SettingsMerge.moc"
