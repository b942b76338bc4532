/*
 * Checks how the text typed for a preset becomes a list of servers and a name, or an error
 * message. The tests follow the path of the input: the text is first split into trimmed entries,
 * which are not judged yet, and the entries are then validated as a whole, giving either the list
 * or one message. Names are checked on their own, with no result but the message. Each test runs
 * once per row of its _data function, and the rows share no state.
 */
#include "application/settings/PresetInput.h"

#include <QTest>

using namespace nimbrel;

class TestPresetInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachLineIsOneEntry_data();
    void eachLineIsOneEntry();
    void serversMustBeValidAddressesOnePerLine_data();
    void serversMustBeValidAddressesOnePerLine();
    void aNameMustBeNonBlankAndAtMost200Characters_data();
    void aNameMustBeNonBlankAndAtMost200Characters();
};

void TestPresetInput::eachLineIsOneEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("one per line, no trailing break") << "1.1.1.1\n1.0.0.1" << QStringList{"1.1.1.1", "1.0.0.1"};
    // A no-break space (U+00A0) and an em space (U+2003) count as blanks too, so trimming cannot
    // stop at the ASCII space and tab.
    QTest::newRow("blanks and tabs around entries are trimmed")
        << " \t9.9.9.9 \n\u00A0149.112.112.112\u2003" << QStringList{"9.9.9.9", "149.112.112.112"};
    QTest::newRow("empty and blank lines are dropped") << "\n\n 9.9.9.9\n  \n\t\n8.8.8.8\n"
                                                       << QStringList{"9.9.9.9", "8.8.8.8"};
    // Whether "\r\n" is taken as one break or as two with an empty line between them, b and c come
    // out the same, because empty lines are dropped.
    QTest::newRow("every line break separates on its own")
        << "a\rb\r\nc\vd\fe\u0085f\u2028g\u2029h" << QStringList{"a", "b", "c", "d", "e", "f", "g", "h"};
    // Six addresses on three lines stay three entries. Splitting them here would take away the
    // line that the message about several addresses quotes.
    QTest::newRow("commas, semicolons and blanks inside a line do not separate")
        << "1.1.1.1, 8.8.8.8\n1.1.1.1;8.8.8.8\n1.1.1.1 8.8.8.8"
        << QStringList{"1.1.1.1, 8.8.8.8", "1.1.1.1;8.8.8.8", "1.1.1.1 8.8.8.8"};
    QTest::newRow("duplicates stay, in order")
        << "8.8.8.8\n1.1.1.1\n8.8.8.8" << QStringList{"8.8.8.8", "1.1.1.1", "8.8.8.8"};
    QTest::newRow("nothing") << "" << QStringList{};
    QTest::newRow("only blanks and breaks") << " \n\t\r\n \u2029" << QStringList{};
}

void TestPresetInput::eachLineIsOneEntry()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QCOMPARE(PresetInput::serverEntries(text), entries);
}

void TestPresetInput::serversMustBeValidAddressesOnePerLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("servers");
    // Empty where the text is accepted. For a refused text the servers column is not compared, so
    // those rows leave it empty.
    QTest::addColumn<QString>("error");

    QTest::newRow("IPv4 and IPv6") << "1.1.1.1\n2606:4700:4700::1111" << QStringList{"1.1.1.1", "2606:4700:4700::1111"}
                                   << QString();
    QTest::newRow("empty") << "" << QStringList{} << "At least one server is required";
    QTest::newRow("blank lines only") << "  \n\n" << QStringList{} << "At least one server is required";
    QTest::newRow("two addresses on one line, with a comma")
        << "1.1.1.1, 8.8.8.8" << QStringList{}
        << "\"1.1.1.1, 8.8.8.8\" is more than one address: put one server on each line";
    // The first line is valid, so the message quotes the second one alone and not the whole text.
    QTest::newRow("two addresses on one line, with a blank")
        << "1.1.1.1\n9.9.9.9 2620:fe::fe" << QStringList{}
        << "\"9.9.9.9 2620:fe::fe\" is more than one address: put one server on each line";
    // The blank comes after the "#", where the host name stands, so the line counts as one address
    // with a bad name. The message quotes just the part after the "#".
    QTest::newRow("a blank in a host name is no list")
        << "1.1.1.1#dns example" << QStringList{} << "\"dns example\" is not a valid host name";
    QTest::newRow("the first invalid entry is named")
        << "1.1.1.1\nx\ny" << QStringList{} << "\"x\" is not a valid IP address";
    QTest::newRow("named trimmed") << "1.1.1.1\n  1.2.3 " << QStringList{} << "\"1.2.3\" is not a valid IP address";

    QStringList sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen.append(QStringLiteral("10.0.0.%1").arg(i));
    QTest::newRow("16 servers are the most") << sixteen.join(u'\n') << sixteen << QString();
    // The 17th entry is "1", which is no valid address, yet the message is about the number. The
    // count therefore has to be judged before that entry's validity, or the message would change
    // while the address is being typed.
    QTest::newRow("a 17th server is refused, also before it is complete")
        << sixteen.join(u'\n') + "\n1" << QStringList{} << "A preset cannot have more than 16 servers";
}

void TestPresetInput::serversMustBeValidAddressesOnePerLine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, servers);
    QFETCH(QString, error);

    const auto result = PresetInput::servers(text);
    // The error is tested before the value is read, because dereferencing a result without a value
    // is undefined.
    if (error.isEmpty()) {
        QVERIFY(result.has_value());
        QCOMPARE(*result, servers);
    } else {
        QVERIFY(!result.has_value());
        QCOMPARE(result.error(), error);
    }
}

void TestPresetInput::aNameMustBeNonBlankAndAtMost200Characters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error"); // empty: accepted

    const QString empty = QStringLiteral("Name cannot be empty");
    const QString tooLong = QStringLiteral("Name cannot be longer than 200 characters");
    QTest::newRow("a word") << "Work" << QString();
    // Blanks around a name are no fault here. The check returns a message or nothing and hands
    // back no trimmed name.
    QTest::newRow("blanks around a word") << "  Work " << QString();
    QTest::newRow("empty") << "" << empty;
    QTest::newRow("blanks only") << "   " << empty;
    QTest::newRow("line breaks and tabs only") << "\n\t\r\u2028" << empty;
    QTest::newRow("200 characters") << QString(200, u'n') << QString();
    QTest::newRow("201 characters") << QString(201, u'n') << tooLong;
    // 1 + 199 + 1 is 201 characters, so the length is measured before any trimming, although a
    // name made of blanks alone counts as empty.
    QTest::newRow("blanks count: 199 letters between two blanks") << " " + QString(199, u'n') + " " << tooLong;
}

void TestPresetInput::aNameMustBeNonBlankAndAtMost200Characters()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    const auto found = PresetInput::nameError(name);
    if (error.isEmpty())
        QCOMPARE(found, std::nullopt);
    else
        QCOMPARE(found, std::optional<QString>(error));
}

// Runs with a QCoreApplication and needs no display, so the code under test has to do without
// widgets.
QTEST_GUILESS_MAIN(TestPresetInput)
#include "tst_PresetInput.moc"
