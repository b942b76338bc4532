/*
 * Turns the program's arguments into a CliCommand, or into a one-line error text. The first
 * argument selects a branch in parse(), which sets the kind and passes the rest to readArguments()
 * with the set of options that command accepts. That function writes options straight into the
 * command and returns what is left as positional arguments; expecting() then checks their number
 * and returns the finished command. Errors travel back as std::unexpected through each step, so
 * the first problem found is the one reported. Whether a named preset, connection or file exists
 * is not looked at here.
 */
#include "application/cli/CliParser.h"

#include "application/shared/TerminalText.h"

#include <QCoreApplication>

namespace nimbrel::CliParser {

namespace {

// The context string is the key under which translations are looked up. If it changes, the
// existing translations of these texts are no longer found.
QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::CliParser", text);
}

// The options one command takes.
struct Accepted
{
    // All fields default to false, so a caller names just the options it takes. Designated
    // initializers must follow the order of declaration, so moving a field here breaks calls such
    // as {.connection = true, .clearGlobal = true, .only = use}.
    bool all = false;
    bool json = false;
    bool connection = false;
    bool clearGlobal = false;
    bool only = false;
};

// Reads the options and positional arguments after the command word(s); `name` is the command as typed.
std::expected<QStringList, QString> readArguments(const QStringList &arguments, qsizetype from, const QString &name,
                                                  Accepted accepted, CliCommand &command)
{
    QStringList positionals;
    bool optionsEnd = false;
    for (qsizetype i = from; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone "-" counts as a positional argument because it stands for a standard stream in
        // export and import. After "--", everything is positional, so a preset whose name starts
        // with a dash can still be given.
        if (optionsEnd || !argument.startsWith(u'-') || argument == QLatin1StringView("-")) {
            positionals.append(argument);
            continue;
        }
        if (argument == QLatin1StringView("--")) {
            optionsEnd = true;
        } else if (accepted.all && argument == QLatin1StringView("--all")) {
            command.all = true;
        } else if (accepted.json && argument == QLatin1StringView("--json")) {
            command.json = true;
        } else if (accepted.clearGlobal && argument == QLatin1StringView("--clear-global")) {
            command.clearGlobal = true;
        } else if (accepted.only && argument == QLatin1StringView("--only")) {
            command.only = true;
        } else if (accepted.connection && argument.startsWith(QLatin1StringView("--connection="))) {
            // sizeof counts the terminating zero, hence the minus one: 13 characters are cut off,
            // and "--connection=Home" leaves "Home".
            command.connections.append(argument.sliced(qsizetype(sizeof("--connection=") - 1)));
        } else if (accepted.connection &&
                   (argument == QLatin1StringView("--connection") || argument == QLatin1StringView("-c"))) {
            // The next argument is taken as the name whatever it looks like, so "-c --all" names a
            // connection called "--all". The increment of `i` below keeps it from being read again
            // as an option.
            if (i + 1 >= arguments.size())
                return std::unexpected(tr("%1 needs a connection name or UUID").arg(TerminalText::visible(argument)));
            command.connections.append(arguments.at(++i));
        } else {
            // An option that exists but is not accepted by this command also ends here, such as
            // "--only" with "auto".
            return std::unexpected(tr("unknown option \"%1\" for \"%2\"").arg(TerminalText::visible(argument), name));
        }
    }
    // Checked after the loop so that both spellings are covered: "--connection=" and "-c" followed
    // by an empty argument.
    for (const QString &connection : std::as_const(command.connections)) {
        if (connection.isEmpty())
            return std::unexpected(tr("--connection needs a connection name or UUID"));
    }
    return positionals;
}

// `missing` says what the command lacks, with %1 for its name.
std::expected<CliCommand, QString> expecting(qsizetype count, const QString &missing, const QString &name,
                                             const QStringList &positionals, CliCommand command)
{
    // With a count of 0 this test cannot succeed, which is why such callers pass an empty
    // `missing`.
    if (positionals.size() < count)
        return std::unexpected(missing.arg(name));
    // The element at index `count` is the first one too many: with a count of 1 and the arguments
    // "a b", the message names "b".
    if (positionals.size() > count)
        return std::unexpected(
            tr("unexpected argument \"%1\" for \"%2\"").arg(TerminalText::visible(positionals.at(count)), name));
    return command;
}

} // namespace

std::expected<CliCommand, QString> parse(const QStringList &arguments)
{
    // A help option wins wherever it stands, even after a mistake, after "--" or in the place of
    // an option's value. The word "help" counts just as the first argument.
    if (arguments.contains(QLatin1StringView("--help")) || arguments.contains(QLatin1StringView("-h")) ||
        (!arguments.isEmpty() && arguments.first() == QLatin1StringView("help")))
        return CliCommand{.kind = CliCommand::Kind::help};
    if (arguments.isEmpty())
        return std::unexpected(tr("no command given"));
    // What follows is passed on without being read as options, so "--version --json" is refused as
    // an unexpected argument.
    if (arguments.first() == QLatin1StringView("--version"))
        return expecting(0, {}, arguments.first(), arguments.sliced(1), CliCommand{.kind = CliCommand::Kind::version});

    const QString &word = arguments.first();
    CliCommand command;
    if (word == QLatin1StringView("status")) {
        command.kind = CliCommand::Kind::status;
        const auto positionals = readArguments(arguments, 1, word, {.all = true, .json = true}, command);
        if (!positionals)
            return std::unexpected(positionals.error());
        return expecting(0, {}, word, *positionals, command);
    }
    if (word == QLatin1StringView("use") || word == QLatin1StringView("auto")) {
        const bool use = word == QLatin1StringView("use");
        command.kind = use ? CliCommand::Kind::use : CliCommand::Kind::automatic;
        // `use` and `auto` share their options except --only, which is accepted just for `use`.
        const auto positionals =
            readArguments(arguments, 1, word, {.connection = true, .clearGlobal = true, .only = use}, command);
        if (!positionals)
            return std::unexpected(positionals.error());
        if (!use)
            return expecting(0, {}, word, *positionals, command);
        // The list may be empty here, so it is tested before first(). The missing name is then
        // reported by expecting().
        if (!positionals->isEmpty())
            command.preset = positionals->first();
        return expecting(1, tr("\"%1\" needs a preset name or id"), word, *positionals, command);
    }
    if (word == QLatin1StringView("test")) {
        command.kind = CliCommand::Kind::speedTest;
        const auto positionals = readArguments(arguments, 1, word, {.json = true}, command);
        if (!positionals)
            return std::unexpected(positionals.error());
        return expecting(0, {}, word, *positionals, command);
    }
    if (word == QLatin1StringView("presets")) {
        // Only the argument directly after "presets" can select export or import.
        const QString sub = arguments.size() > 1 ? arguments.at(1) : QString();
        if (sub == QLatin1StringView("export") || sub == QLatin1StringView("import")) {
            const QString name = word + u' ' + sub;
            command.kind =
                sub == QLatin1StringView("export") ? CliCommand::Kind::presetsExport : CliCommand::Kind::presetsImport;
            // Reading starts at index 2, after both command words, and no options are accepted. A
            // lone "-" still passes as the file.
            const auto positionals = readArguments(arguments, 2, name, {}, command);
            if (!positionals)
                return std::unexpected(positionals.error());
            if (!positionals->isEmpty())
                command.file = positionals->first();
            return expecting(1, tr("\"%1\" needs a file name, or - for the standard stream"), name, *positionals,
                             command);
        }
        command.kind = CliCommand::Kind::presets;
        const auto positionals = readArguments(arguments, 1, word, {.json = true}, command);
        if (!positionals)
            return std::unexpected(positionals.error());
        // A stray word is reported as an unknown subcommand, as in "presets exprt". One that
        // starts with a dash, which is positional if it is "-" or follows "--", falls through to
        // the unexpected argument error.
        if (!positionals->isEmpty() && !positionals->first().startsWith(u'-'))
            return std::unexpected(
                tr("unknown command \"presets %1\"").arg(TerminalText::visible(positionals->first())));
        return expecting(0, {}, word, *positionals, command);
    }
    if (word.startsWith(u'-'))
        return std::unexpected(tr("unknown option \"%1\"").arg(TerminalText::visible(word)));
    return std::unexpected(tr("unknown command \"%1\"").arg(TerminalText::visible(word)));
}

QString usage()
{
    // One translatable text, so a translator can keep the columns aligned. It ends with a newline
    // and is printed as it is.
    return tr("Usage:\n"
              "  nimbrel                          start the tray (no arguments)\n"
              "  nimbrel status [--all] [--json]  the shown connections (every profile with --all), their DNS\n"
              "                                   and the preset they use\n"
              "  nimbrel use PRESET [--connection NAME|UUID]... [--only] [--clear-global]\n"
              "                                   apply a preset (name in any case, or id); by default to every\n"
              "                                   shown connection that is active. --only sends every lookup to\n"
              "                                   its servers, also those for a VPN's own domains; without it,\n"
              "                                   the other connections' servers are asked again. --clear-global\n"
              "                                   first turns NetworkManager's global DNS off, which overrides\n"
              "                                   every connection\n"
              "  nimbrel auto [--connection NAME|UUID]... [--clear-global]\n"
              "                                   go back to automatic DNS (from DHCP)\n"
              "  nimbrel presets [--json]         list the presets\n"
              "  nimbrel presets export FILE|-    write the presets as {\"presets\": [...]}\n"
              "  nimbrel presets import FILE|-    add the file's presets; one with an existing id is updated\n"
              "  nimbrel test [--json]            measure how fast the servers of each preset answer from here\n"
              "  nimbrel --help | --version\n"
              "\n"
              "Exit status:\n"
              "  0  done\n"
              "  1  a change or a read failed, standard output could not be written, or no server answered\n"
              "     the speed test (the reason is on standard error)\n"
              "  2  usage error: unknown command or option, or a preset or connection name that matches nothing\n"
              "  3  authorization was cancelled or refused, or nothing could ask for the password\n"
              "\n"
              "A change asks for the administrator password through your desktop's polkit agent, or on this\n"
              "terminal when none runs. Run as root, polkit asks nothing.\n");
}

} // namespace nimbrel::CliParser
