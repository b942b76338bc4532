#pragma once

#include "application/Alert.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>

// Offers, at each start until the user removes it or declines, to delete the passwordless-sudo rule that an
// earlier version installed. The removal runs one fixed command through pkexec, never a shell.
namespace nimbrel::LeftoverRule {

inline constexpr const char *rulePath = "/etc/sudoers.d/brambel";
inline constexpr const char *declinedKey = "org.nimbrel.Nimbrel.leftoverRuleDeclined";

// Runs a program with these arguments and waits until it exits; failures to start are the caller's to judge.
using Runner = std::function<void(const QString &program, const QStringList &arguments)>;

// Starts the program with QProcess (no shell) and waits for it; a failed start is swallowed.
void runAndWait(const QString &program, const QStringList &arguments);

// The removal command for a rule file: pkexec asks for administrator rights, then rm -f runs on the path.
QStringList removalCommand(const QString &path);

// The offer and, after "Remove", the removal and its result. The outcome is judged only by whether the
// file is gone afterwards.
void offerRemovalIfPresent(AlertPresenter &presenter, QSettings &defaults,
                           const QString &path = QString::fromLatin1(rulePath), const Runner &runner = runAndWait);

} // namespace nimbrel::LeftoverRule
