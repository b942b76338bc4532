/*
 * Turns speed test results into text, for a finished test as well as for one still running. figure
 * and lostNote speak of a preset's best server, while serverLines goes through every server.
 * Response times and TLS set-up times both pass through duration, so they are rounded alike. Where
 * a median is missing, the other fields decide between a failure and "testing…".
 */
#include "application/shared/SpeedTexts.h"

#include <QCoreApplication>

namespace nimbrel::SpeedTexts {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::SpeedTexts", text);
}

} // namespace

QString duration(std::chrono::microseconds time)
{
    const double milliseconds = double(time.count()) / 1000.0;
    // The limit is 9.95 because one decimal would turn 9.96 into "10.0 ms". So 9.94 gives "9.9 ms"
    // and 9.96 gives "10 ms".
    if (milliseconds < 9.95)
        return tr("%1 ms").arg(QLocale().toString(milliseconds, 'f', 1)); // "0,4 ms" in German
    return tr("%1 ms").arg(qint64(std::llround(milliseconds)));
}

namespace {

QString timing(std::chrono::microseconds median, const std::optional<std::chrono::microseconds> &tlsSetup)
{
    if (!tlsSetup)
        return duration(median);
    return tr("%1 (TLS set-up %2)").arg(duration(median), duration(*tlsSetup));
}

} // namespace

QString figure(const PresetSpeed &preset)
{
    // A median is shown as soon as there is one, even if the preset is not complete.
    if (const auto median = preset.median())
        return timing(*median, preset.tlsSetup());
    return preset.complete() ? tr("no answer") : tr("testing…");
}

QString lostNote(const PresetSpeed &preset)
{
    if (!preset.best)
        return {};
    // best is an index into perServer and must stay within it, as at() does not accept any other.
    const ServerSpeed &best = preset.perServer.at(*preset.best);
    if (best.lost == 0)
        return {};
    // With 4 answered and 1 lost this reads "1 of 5 lost".
    return tr("%1 of %2 lost").arg(best.lost).arg(best.answered + best.lost);
}

QString serverLines(const PresetSpeed &preset)
{
    QStringList lines;
    for (const ServerSpeed &server : preset.perServer) {
        // Counts only queries that have ended: after two answers and no loss a running test shows
        // "2 of 2 answered".
        const qsizetype ended = server.answered + server.lost;
        if (server.median) {
            lines.append(tr("%1: %2, %3 of %4 answered")
                             .arg(server.server, timing(*server.median, server.tlsSetup),
                                  QString::number(server.answered), QString::number(ended)));
        } else if (!server.failure.isEmpty()) {
            // The reason for a failure goes before the count of lost queries, which would not
            // explain it.
            lines.append(tr("%1: %2").arg(server.server, server.failure));
        } else if (server.lost > 0) {
            lines.append(tr("%1: no answer, %2 lost").arg(server.server, QString::number(server.lost)));
        } else {
            // No median, no failure and nothing lost: the server has no outcome to show yet.
            lines.append(tr("%1: testing…").arg(server.server));
        }
    }
    return lines.join(u'\n');
}

QString measured(const SpeedTestResult &result, const QLocale &locale)
{
    return tr("Measured %1: %2 queries to each server, for names under %3.")
        .arg(locale.toString(result.takenAt, QLocale::ShortFormat), QString::number(result.queriesPerServer),
             result.domain);
}

} // namespace nimbrel::SpeedTexts
