/*
 * Checks the command line parser in isolation: word lists go into CliParser::parse, and what comes
 * back is either a CliCommand or an error text. Two tables feed two test functions, one for lines
 * that must parse and one for lines that must be refused. Both compare the complete result, so the
 * rows together pin down the accepted grammar and the exact wording of its errors. No process,
 * terminal or settings are involved.
 */
#include "application/cli/CliParser.h"

#include <QTest>

using namespace nimbrel;

// Lets addColumn and QFETCH carry a CliCommand as a table value. The macro has to stand outside
// any namespace, hence the qualified name, and ahead of the first use of the type in a table.
Q_DECLARE_METATYPE(nimbrel::CliCommand)

class TestCliParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a table with its test by name: the slot ending in _data runs first, and the
    // other then runs once for each row. Rename both together.
    void eachCommandLineParsesIntoItsCommand_data();
    void eachCommandLineParsesIntoItsCommand();
    void aWrongCommandLineNamesWhatIsWrong_data();
    void aWrongCommandLineNamesWhatIsWrong();
};

// Fields a row leaves out keep their defaults, so a row also states which options must stay unset.
// Designated initializers have to follow the order in which CliCommand declares its fields.
void TestCliParser::eachCommandLineParsesIntoItsCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CliCommand>("expected");
    using Kind = CliCommand::Kind;

    QTest::newRow("--help") << QStringList{"--help"} << CliCommand{.kind = Kind::help};
    // "use" alone is an error for want of a preset, so a help option has to win over that check.
    QTest::newRow("help after a command") << QStringList{"use", "-h"} << CliCommand{.kind = Kind::help};
    QTest::newRow("help word") << QStringList{"help"} << CliCommand{.kind = Kind::help};
    QTest::newRow("--version") << QStringList{"--version"} << CliCommand{.kind = Kind::version};
    QTest::newRow("status") << QStringList{"status"} << CliCommand{.kind = Kind::status};
    QTest::newRow("status --all --json") << QStringList{"status", "--json", "--all"}
                                         << CliCommand{.kind = Kind::status, .all = true, .json = true};
    QTest::newRow("use") << QStringList{"use", "cloudflare"} << CliCommand{.kind = Kind::use, .preset = "cloudflare"};
    // Each connection option takes the next word, or the text after "=", so "Router" is the one
    // word left over and becomes the preset. The connections keep the order in which they were
    // typed.
    QTest::newRow("use with connections")
        << QStringList{"use", "--connection", "Wi-Fi", "Router", "-c", "Office", "--connection=a b"}
        << CliCommand{.kind = Kind::use, .preset = "Router", .connections = {"Wi-Fi", "Office", "a b"}};
    QTest::newRow("use --only, before or after the preset")
        << QStringList{"use", "--only", "Router", "-c", "Wi-Fi"}
        << CliCommand{.kind = Kind::use, .only = true, .preset = "Router", .connections = {"Wi-Fi"}};
    // After "--" words are no longer read as options: "--only" becomes the preset and the only
    // flag stays false.
    QTest::newRow("use a preset named --only after --")
        << QStringList{"use", "--", "--only"} << CliCommand{.kind = Kind::use, .preset = "--only"};
    QTest::newRow("use a name after --") << QStringList{"use", "--", "--odd name"}
                                         << CliCommand{.kind = Kind::use, .preset = "--odd name"};
    QTest::newRow("use --clear-global") << QStringList{"use", "--clear-global", "x"}
                                        << CliCommand{.kind = Kind::use, .preset = "x", .clearGlobal = true};
    QTest::newRow("auto --clear-global") << QStringList{"auto", "--clear-global"}
                                         << CliCommand{.kind = Kind::automatic, .clearGlobal = true};
    QTest::newRow("auto") << QStringList{"auto"} << CliCommand{.kind = Kind::automatic};
    QTest::newRow("auto --connection") << QStringList{"auto", "--connection", "Wi-Fi"}
                                       << CliCommand{.kind = Kind::automatic, .connections = {"Wi-Fi"}};
    QTest::newRow("presets") << QStringList{"presets"} << CliCommand{.kind = Kind::presets};
    QTest::newRow("presets --json") << QStringList{"presets", "--json"}
                                    << CliCommand{.kind = Kind::presets, .json = true};
    // A lone "-" counts as a file name, not as an option.
    QTest::newRow("presets export -") << QStringList{"presets", "export", "-"}
                                      << CliCommand{.kind = Kind::presetsExport, .file = "-"};
    QTest::newRow("test") << QStringList{"test"} << CliCommand{.kind = Kind::speedTest};
    QTest::newRow("test --json") << QStringList{"test", "--json"} << CliCommand{.kind = Kind::speedTest, .json = true};
    QTest::newRow("presets import FILE") << QStringList{"presets", "import", "/tmp/p.json"}
                                         << CliCommand{.kind = Kind::presetsImport, .file = "/tmp/p.json"};
}

void TestCliParser::eachCommandLineParsesIntoItsCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(CliCommand, expected);
    const auto parsed = CliParser::parse(arguments);
    // error() may be read only when there is no value, so the message is chosen by the same test.
    // A failure returns here, before the dereference below.
    QVERIFY2(parsed.has_value(), parsed ? "" : qPrintable(parsed.error()));
    QCOMPARE(*parsed, expected);
}

void TestCliParser::aWrongCommandLineNamesWhatIsWrong_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown command") << QStringList{"stat"} << "unknown command \"stat\"";
    QTest::newRow("unknown option first") << QStringList{"--verbose"} << "unknown option \"--verbose\"";
    QTest::newRow("unknown option") << QStringList{"status", "--long"} << "unknown option \"--long\" for \"status\"";
    // Options are checked per command: "--all" is known to "status" but refused here.
    QTest::newRow("option of another command")
        << QStringList{"use", "x", "--all"} << "unknown option \"--all\" for \"use\"";
    QTest::newRow("status argument") << QStringList{"status", "Wi-Fi"}
                                     << "unexpected argument \"Wi-Fi\" for \"status\"";
    QTest::newRow("use without preset") << QStringList{"use"} << "\"use\" needs a preset name or id";
    QTest::newRow("use --only without preset") << QStringList{"use", "--only"} << "\"use\" needs a preset name or id";
    QTest::newRow("auto --only: automatic DNS shares lookups")
        << QStringList{"auto", "--only"} << "unknown option \"--only\" for \"auto\"";
    QTest::newRow("use two presets") << QStringList{"use", "a", "b"} << "unexpected argument \"b\" for \"use\"";
    QTest::newRow("connection without name")
        << QStringList{"use", "a", "--connection"} << "--connection needs a connection name or UUID";
    // An empty value after "=" gets the same error as a missing one.
    QTest::newRow("empty connection") << QStringList{"auto", "--connection="}
                                      << "--connection needs a connection name or UUID";
    QTest::newRow("auto with a preset") << QStringList{"auto", "Router"}
                                        << "unexpected argument \"Router\" for \"auto\"";
    QTest::newRow("unknown presets command")
        << QStringList{"presets", "delete"} << "unknown command \"presets delete\"";
    QTest::newRow("export without file") << QStringList{"presets", "export"}
                                         << "\"presets export\" needs a file name, or - for the standard stream";
    // The file name is given, so the option is the only thing wrong with this line.
    QTest::newRow("import --json") << QStringList{"presets", "import", "--json", "f"}
                                   << "unknown option \"--json\" for \"presets import\"";
    QTest::newRow("test with an argument")
        << QStringList{"test", "Cloudflare"} << "unexpected argument \"Cloudflare\" for \"test\"";
    QTest::newRow("test --all") << QStringList{"test", "--all"} << "unknown option \"--all\" for \"test\"";
    QTest::newRow("--version with more") << QStringList{"--version", "status"}
                                         << "unexpected argument \"status\" for \"--version\"";
}

void TestCliParser::aWrongCommandLineNamesWhatIsWrong()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const auto parsed = CliParser::parse(arguments);
    // Returns on failure, so error() below is never read from a successful parse.
    QVERIFY(!parsed.has_value());
    QCOMPARE(parsed.error(), error);
    // Holds the table to one-line messages too: a row that expected a line break would pass the
    // comparison and fail here.
    QVERIFY(!parsed.error().contains(u'\n'));
}

// No application object is created: parse gets its words as a parameter, starting at the command,
// without the program's name.
QTEST_APPLESS_MAIN(TestCliParser)
#include "tst_CliParser.moc"
