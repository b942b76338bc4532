/*
 * Runs xdotool and xwininfo and interprets the text they print. Each function waits up to 5 s for
 * its tool; no output means an empty list or false.
 */
#include "X11Windows.h"

#include <QProcess>
#include <QRegularExpression>

namespace nimbrel::test::X11Windows {

QStringList shown(const QString &title, qint64 pid)
{
    // With --all a window must meet every condition; xdotool otherwise accepts a match on either
    // pid or name.
    QStringList arguments{"search", "--all", "--onlyvisible"};
    if (pid != 0)
        arguments << "--pid" << QString::number(pid);
    // The pattern comes last.
    arguments << "--name" << title;
    QProcess search;
    search.start("xdotool", arguments);
    search.waitForFinished(5000);
    return QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool dockedIn(const QString &trayClass)
{
    QProcess tree;
    tree.start("xwininfo", {"-root", "-tree"});
    tree.waitForFinished(5000);
    const QStringList lines = QString::fromUtf8(tree.readAllStandardOutput()).split(u'\n');
    const QRegularExpression tray(QStringLiteral("\\(\"[^\"]*\" \"%1\"\\)").arg(QRegularExpression::escape(trayClass)));
    // The class is the application's name; the instance name is the program's ("nimbrel" as installed).
    const QRegularExpression nimbrel(QStringLiteral("\\(\"[^\"]*\" \"Nimbrel\"\\)"));
    qsizetype trayIndent = -1;
    for (const QString &line : lines) {
        // Child windows are indented deeper than their parent. With the tray at indent 5, a line
        // at 8 lies inside it and the next line at 5 ends it, though that line may itself open
        // another tray.
        const qsizetype indent = line.size() - line.trimmed().size();
        if (trayIndent >= 0 && indent <= trayIndent)
            trayIndent = -1;
        if (trayIndent < 0 && line.contains(tray))
            trayIndent = indent;
        else if (trayIndent >= 0 && line.contains(nimbrel))
            return true;
    }
    return false;
}

} // namespace nimbrel::test::X11Windows
