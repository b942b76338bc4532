/*
 * Checks that TerminalText::visible turns characters that could steer or disguise terminal output
 * into readable escapes, while letters of several scripts and emoji pass unchanged. The data
 * function supplies pairs of raw text and expected output, and the test compares one pair per row.
 * Expected strings double their backslashes in C++ source, so "\\e" stands for the two characters
 * \e.
 */
#include "application/shared/TerminalText.h"

#include <QTest>

using namespace nimbrel;

class TestTerminalText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlSequencesAreShownAndLettersKept_data();
    void controlSequencesAreShownAndLettersKept();
};

void TestTerminalText::controlSequencesAreShownAndLettersKept_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "Office LAN"
                           << "Office LAN";
    QTest::newRow("umlauts") << "Büro Wärme Größe"
                             << "Büro Wärme Größe";
    QTest::newRow("CJK") << "家庭网络"
                         << "家庭网络";
    QTest::newRow("Arabic letters") << "شبكة"
                                    << "شبكة";
    QTest::newRow("emoji beyond U+FFFF") << "Café ☕ 🛜"
                                         << "Café ☕ 🛜";
    QTest::newRow("title sequence") << "\x1b]0;owned\x07"
                                    << "\\e]0;owned\\x07";
    QTest::newRow("clear screen") << "\x1b[2J\x1b[H"
                                  << "\\e[2J\\e[H";
    QTest::newRow("newline forging a row") << "Wi-Fi\nFake  wifi  active"
                                           << "Wi-Fi\\nFake  wifi  active";
    QTest::newRow("tab and return") << "a\tb\rc"
                                    << "a\\tb\\rc";
    // The input is the four characters C:\e; doubling its backslash keeps it distinct from the \e
    // shown for a real escape character.
    QTest::newRow("backslash") << "C:\\e"
                               << "C:\\\\e";
    // Joined from parts because a NUL inside a char literal would end the string there.
    QTest::newRow("NUL and DEL") << QString("a") + QChar(0) + "b" + QChar(0x7F) << "a\\x00b\\x7F";
    QTest::newRow("C1 control") << QString(QChar(0x9B)) + "31m"
                                << "\\x9B31m";
    QTest::newRow("right-to-left override") << QString("abc") + QChar(0x202E) + "gpj.exe"
                                            << "abc\\u202Egpj.exe";
    QTest::newRow("bidi isolates and marks")
        << QString(QChar(0x2066)) + QChar(0x2069) + QChar(0x200F) + QChar(0x061C) << "\\u2066\\u2069\\u200F\\u061C";
    QTest::newRow("zero width and byte order mark")
        << QString("a") + QChar(0x200B) + "b" + QChar(0xFEFF) << "a\\u200Bb\\uFEFF";
    QTest::newRow("line and paragraph separators") << QString(QChar(0x2028)) + QChar(0x2029) << "\\u2028\\u2029";
    QTest::newRow("tag character beyond U+FFFF") << QString::fromUcs4(U"x\U000E0041") << "x\\U000E0041";
    // With no low surrogate after it, the unit gets its own escape.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x"
                                    << "\\uD800x";
}

void TestTerminalText::controlSequencesAreShownAndLettersKept()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(TerminalText::visible(text), shown);
}

QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_TerminalText.moc"
