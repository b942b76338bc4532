#pragma once

#include "tests/support/UnprivilegedUser.h"

#include <QProcessEnvironment>
#include <QString>
#include <expected>

namespace nimbrel::test {

// `nimbrel` and the tray it starts, staged for the test account as they are installed (the command finds the
// tray by a path relative to its own), with a home of the account's own: home/config/Nimbrel and home/runtime.
struct StagedNimbrel
{
    QString binary; // the staged `nimbrel`
    QString home;   // the account's home folder for these programs

    // This process's environment as a desktop session would give it to the programs, on Qt's X platform: the
    // home above with its settings and runtime folders, and no X cookie (xvfb-run's is root's alone; the tests'
    // X servers accept local clients without one).
    QProcessEnvironment environment() const;

    // Stages the programs of the build folder `root` and makes the home; the error says what failed.
    static std::expected<StagedNimbrel, QString> prepare(const UnprivilegedUser &user, const QString &binary,
                                                         const QString &tray, const QString &root);
};

} // namespace nimbrel::test
