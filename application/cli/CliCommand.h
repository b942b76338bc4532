#pragma once

#include <QString>
#include <QStringList>

namespace nimbrel {

// One command line, as parsed: what to do and with what. Fields a command does not take stay empty.
struct CliCommand
{
    enum class Kind { help, version, status, use, automatic, presets, presetsExport, presetsImport, speedTest };

    Kind kind = Kind::help;
    bool all = false;          // status: every profile, not only the shown connections
    bool json = false;         // status, presets, test: one JSON document on standard output
    bool only = false;         // use: the preset's servers take every lookup, the other connections' none
    QString preset{};          // use: a preset's name (any case) or id
    QStringList connections{}; // use, auto: names or UUIDs; empty means every shown connection that is active
    QString file{};            // presets export/import: a path, or "-" for standard output/input
    bool clearGlobal = false;  // use, auto: turn NetworkManager's global DNS off first, where it is in force

    bool operator==(const CliCommand &) const = default;
};

} // namespace nimbrel
