#include "application/settings/PresetInput.h"

#include <QTest>

using namespace nimbrel;

class TestPresetInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data();
    void entries();
    void servers_data();
    void servers();
    void names_data();
    void names();
};

void TestPresetInput::entries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("one per line, no trailing break") << "1.1.1.1\n1.0.0.1" << QStringList{"1.1.1.1", "1.0.0.1"};
    QTest::newRow("blanks and tabs around entries are trimmed")
        << " \t9.9.9.9 \n\u00A0149.112.112.112\u2003" << QStringList{"9.9.9.9", "149.112.112.112"};
    QTest::newRow("empty and blank lines are dropped") << "\n\n 9.9.9.9\n  \n\t\n8.8.8.8\n"
                                                       << QStringList{"9.9.9.9", "8.8.8.8"};
    QTest::newRow("every line break separates on its own")
        << "a\rb\r\nc\vd\fe\u0085f\u2028g\u2029h" << QStringList{"a", "b", "c", "d", "e", "f", "g", "h"};
    QTest::newRow("commas, semicolons and blanks inside a line do not separate")
        << "1.1.1.1, 8.8.8.8\n1.1.1.1;8.8.8.8\n1.1.1.1 8.8.8.8"
        << QStringList{"1.1.1.1, 8.8.8.8", "1.1.1.1;8.8.8.8", "1.1.1.1 8.8.8.8"};
    QTest::newRow("duplicates stay, in order")
        << "8.8.8.8\n1.1.1.1\n8.8.8.8" << QStringList{"8.8.8.8", "1.1.1.1", "8.8.8.8"};
    QTest::newRow("nothing") << "" << QStringList{};
    QTest::newRow("only blanks and breaks") << " \n\t\r\n \u2029" << QStringList{};
}

void TestPresetInput::entries()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QCOMPARE(PresetInput::serverEntries(text), entries);
}

void TestPresetInput::servers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QString>("error");

    QTest::newRow("IPv4 and IPv6") << "1.1.1.1\n2606:4700:4700::1111" << QStringList{"1.1.1.1", "2606:4700:4700::1111"}
                                   << QString();
    QTest::newRow("empty") << "" << QStringList{} << "At least one server is required";
    QTest::newRow("blank lines only") << "  \n\n" << QStringList{} << "At least one server is required";
    QTest::newRow("two addresses on one line are one entry")
        << "1.1.1.1, 8.8.8.8" << QStringList{} << "\"1.1.1.1, 8.8.8.8\" is not a valid IP address";
    QTest::newRow("the first invalid entry is named")
        << "1.1.1.1\nx\ny" << QStringList{} << "\"x\" is not a valid IP address";
    QTest::newRow("named trimmed") << "1.1.1.1\n  1.2.3 " << QStringList{} << "\"1.2.3\" is not a valid IP address";
}

void TestPresetInput::servers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, servers);
    QFETCH(QString, error);

    const auto result = PresetInput::servers(text);
    if (error.isEmpty()) {
        QVERIFY(result.has_value());
        QCOMPARE(*result, servers);
    } else {
        QVERIFY(!result.has_value());
        QCOMPARE(result.error(), error);
    }
}

void TestPresetInput::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("a word") << "Work" << true;
    QTest::newRow("blanks around a word") << "  Work " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("line breaks and tabs only") << "\n\t\r\u2028" << false;
}

void TestPresetInput::names()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    const auto error = PresetInput::nameError(name);
    if (accepted)
        QCOMPARE(error, std::nullopt);
    else
        QCOMPARE(error, std::optional<QString>(QStringLiteral("Name cannot be empty")));
}

QTEST_GUILESS_MAIN(TestPresetInput)
#include "tst_PresetInput.moc"
