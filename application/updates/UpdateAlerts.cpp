#include "application/updates/UpdateAlerts.h"

#include <QCoreApplication>
#include <QLocale>

namespace nimbrel::UpdateAlerts {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::UpdateAlerts", text);
}

Alert information(const QString &message, const QString &informativeText, QStringList buttons = {})
{
    return Alert{.message = message,
                 .informativeText = informativeText,
                 .style = Alert::Style::information,
                 .buttons = std::move(buttons)};
}

} // namespace

Alert newerVersion(const UpdateRelease &release, const QString &runningVersion)
{
    const QString details = release.date
                                ? tr("It came out on %1. You have version %2.")
                                      .arg(QLocale().toString(*release.date, QLocale::LongFormat), runningVersion)
                                : tr("You have version %1.").arg(runningVersion);
    return information(tr("Nimbrel %1 is available.").arg(release.versionText), details, {tr("Download"), tr("Later")});
}

Alert upToDate(const QString &runningVersion, const UpdateRelease &newest)
{
    const bool same = newest.version.normalized() == QVersionNumber::fromString(runningVersion).normalized();
    return information(
        tr("Nimbrel is up to date."),
        same ? tr("Version %1 is the newest version.").arg(runningVersion)
             : tr("You have version %1; the newest release is %2.").arg(runningVersion, newest.versionText));
}

Alert failed(const QString &reason)
{
    return Alert{.message = tr("Nimbrel could not check for updates."),
                 .informativeText = reason,
                 .style = Alert::Style::warning,
                 .buttons = {}};
}

Alert noFeed()
{
    return information(tr("This build has no update feed; updates come with your distribution."), {});
}

Alert browserFailed(const UpdateRelease &release)
{
    return Alert{.message = tr("The web browser could not be opened."),
                 .informativeText =
                     tr("Nimbrel %1 is available at %2").arg(release.versionText, release.url.toDisplayString()),
                 .style = Alert::Style::warning,
                 .buttons = {}};
}

} // namespace nimbrel::UpdateAlerts
