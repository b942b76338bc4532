#pragma once

#include "application/cli/CliCommand.h"

#include <QStringList>
#include <expected>

// Reads the arguments that follow the program name into a command. Pure: prints nothing, exits nothing.
namespace nimbrel::CliParser {

// The command, or a one-line reason the arguments are wrong ("unknown command \"stat\""), in which a quoted
// argument is shown as plain text (TerminalText::visible).
std::expected<CliCommand, QString> parse(const QStringList &arguments);

// The usage summary shown by --help and after a usage error, with the exit statuses.
QString usage();

} // namespace nimbrel::CliParser
