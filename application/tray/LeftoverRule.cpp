/*
 * Finds the old rule file, asks the user about it, and either starts its removal or stores the
 * refusal. offerRemovalIfPresent leads: it checks the path and the stored answer, presents the
 * offer and hands removalCommand's words to the runner. The runner returns at once, so
 * reportRemoval comes later, through the callback, and looks at the path afresh.
 */
#include "application/tray/LeftoverRule.h"

#include "core/StoredOptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace nimbrel::LeftoverRule {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::LeftoverRule", text);
}

// Anything at the path counts, also a dangling link or a folder.
bool existsAt(const QString &path)
{
    // exists() follows a link and is false for a dangling one, so isSymLink() is asked as well.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// These are positions in offer's button list, and the two must change together. An answer of -1
// matches neither, so it does nothing.
constexpr int removeButton = 0;
constexpr int leaveItButton = 1;

Alert offer(const QString &path)
{
    return Alert{tr("Remove the old passwordless-sudo rule?"),
                 tr("An earlier version of Nimbrel installed a rule at %1 so it could change DNS without a "
                    "password.\n\nThis version uses NetworkManager's own configuration interface instead and never "
                    "runs those commands, so that rule now grants passwordless root for nothing. Any program running "
                    "as you can still use it.\n\nRemoving it asks for your password once.")
                     .arg(path),
                 Alert::Style::warning,
                 {tr("Remove"), tr("Leave It")}};
}

void reportRemoval(AlertPresenter &presenter, const QString &path)
{
    // A cancelled password prompt and a failed rm end alike here: something is still at the path,
    // and the user gets the command to run by hand.
    if (existsAt(path)) {
        presenter.present(Alert{tr("Couldn't remove it"),
                                tr("Remove it manually with:\n\n%1").arg(QStringLiteral("sudo rm ") + path),
                                Alert::Style::warning,
                                {}});
    } else {
        presenter.present(Alert{
            tr("Removed"), tr("The old rule is gone. Nimbrel no longer needs it."), Alert::Style::information, {}});
    }
}

} // namespace

void start(const QString &program, const QStringList &arguments, std::function<void()> finished)
{
    // Deletes itself once it has reported; a process still running when the application quits is left to end on
    // its own.
    auto *process = new QProcess;
    // The program's output goes straight to Nimbrel's own output and error streams, so nobody has
    // to read it from the process.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto report = [process, finished = std::move(finished)] {
        // Disconnecting first keeps finished from being called twice. The process is deleted later
        // because this runs inside one of its own signals.
        process->disconnect();
        process->deleteLater();
        finished();
    };
    QObject::connect(process, &QProcess::finished, process, report);
    QObject::connect(process, &QProcess::errorOccurred, process, [report](QProcess::ProcessError error) {
        // Only a failed start has no finished signal after it. A crash sends both, so it is left
        // to the other connection.
        if (error == QProcess::FailedToStart)
            report();
    });
    process->start(program, arguments);
}

QStringList removalCommand(const QString &path)
{
    // The first word is the program, the rest its arguments. The path is one argument of its own,
    // so spaces in it need no quoting, and -f keeps rm from failing when the file is already gone.
    return {QStringLiteral("/usr/bin/pkexec"), QStringLiteral("/bin/rm"), QStringLiteral("-f"), path};
}

void offerRemovalIfPresent(AlertPresenter &presenter, QSettings &storedOptions, const QString &path,
                           const Runner &runner)
{
    if (!existsAt(path))
        return;
    if (storedOptions.value(StoredOptions::leftoverRuleDeclined.key, StoredOptions::leftoverRuleDeclined.byDefault)
            .toBool())
        return;
    const int answer = presenter.present(offer(path));
    if (answer == removeButton) {
        const QStringList command = removalCommand(path);
        // The path is copied into the callback, which may run after this function has returned;
        // the presenter is held only by reference.
        runner(command.first(), command.mid(1), [&presenter, path] { reportRemoval(presenter, path); });
    } else if (answer == leaveItButton) {
        storedOptions.setValue(StoredOptions::leftoverRuleDeclined.key, true);
        // Written out at once, so the refusal does not depend on how the application ends.
        storedOptions.sync();
    }
}

} // namespace nimbrel::LeftoverRule
