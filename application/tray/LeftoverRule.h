#pragma once

#include "application/shared/Alert.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>

// Offers, at each start until the user removes it or declines, to delete the passwordless-sudo rule that an
// earlier version installed. The removal runs one fixed command through pkexec, never a shell.
namespace nimbrel::LeftoverRule {

inline constexpr const char *rulePath = "/etc/sudoers.d/brambel";

// Starts a program with these arguments and returns at once; calls finished once when it has exited or could
// not start. Failures are the caller's to judge.
using Runner =
    std::function<void(const QString &program, const QStringList &arguments, std::function<void()> finished)>;

// Starts the program with QProcess (no shell) without waiting for it: the event loop goes on while the password
// prompt is open. finished runs from the event loop; a failed start is swallowed.
void start(const QString &program, const QStringList &arguments, std::function<void()> finished);

// The removal command for a rule file: pkexec asks for administrator rights, then rm -f runs on the path.
QStringList removalCommand(const QString &path);

// The offer and, after "Remove", the removal; its result is shown when the removal has ended, judged only by
// whether the file is gone. Only "Leave It" (also chosen by Escape and the close button) records the refusal:
// an offer that ends without an answer, because the application quit or the session ended, records nothing.
// The presenter must outlive the removal.
void offerRemovalIfPresent(AlertPresenter &presenter, QSettings &storedOptions,
                           const QString &path = QString::fromLatin1(rulePath), const Runner &runner = start);

} // namespace nimbrel::LeftoverRule
