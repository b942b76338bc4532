/*
 * Turns presets into an order of queries, and their results into figures, without keeping state
 * between calls. Results climb in three steps: serverSpeed() gives a median per server,
 * bestServer() compares those within a preset, and fastestPreset() compares the winners. A missing
 * median means that nothing answered, and it takes the server or preset out of the comparison.
 */
#include "core/SpeedTestRules.h"

#include <algorithm>

namespace nimbrel::SpeedTestRules {

namespace {

// Letters and digits of a fresh label; 36^16 names leave no chance of asking one twice.
constexpr char labelCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr qsizetype labelLength = 16;
// The longest name DNS carries, in characters between and including the dots.
constexpr qsizetype longestName = 253;

bool isHostLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
        return false;
    return std::ranges::all_of(
        label, [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'; });
}

} // namespace

std::optional<QString> checkedDomain(const QString &text)
{
    QString domain = text.trimmed().toLower();
    // Only one dot is removed: "example.com.." keeps an empty last label, which isHostLabel()
    // rejects.
    if (domain.endsWith(u'.'))
        domain.chop(1);
    // The fresh label and its dot take 17 characters, so the longest domain accepted has 236: 236
    // + 1 + 16 = 253.
    if (domain.isEmpty() || domain.size() + 1 + labelLength > longestName)
        return std::nullopt;
    for (const QStringView label : QStringView(domain).split(u'.')) {
        if (!isHostLabel(label))
            return std::nullopt;
    }
    return domain;
}

QString freshName(const QString &domain, QRandomGenerator &random)
{
    QString name(labelLength, Qt::Uninitialized);
    // sizeof counts the closing null character, so 1 is taken off and the index runs from 0 to 35.
    for (QChar &c : name)
        c = QLatin1Char(labelCharacters[random.bounded(int(sizeof(labelCharacters) - 1))]);
    return name + u'.' + domain;
}

QList<PlannedQuery> plan(const QList<DNSPreset> &presets, qsizetype perServer)
{
    QList<PlannedQuery> queries;
    // Presets with 2 and 1 servers give (0,0), (0,1), (1,0) in each round.
    for (qsizetype round = 0; round < perServer; ++round) {
        for (qsizetype preset = 0; preset < presets.size(); ++preset) {
            for (qsizetype server = 0; server < presets.at(preset).servers.size(); ++server)
                queries.append({preset, server});
        }
    }
    return queries;
}

std::optional<std::chrono::microseconds> median(QList<std::chrono::microseconds> times)
{
    if (times.isEmpty())
        return std::nullopt;
    std::ranges::sort(times);
    const qsizetype middle = times.size() / 2;
    if (times.size() % 2 == 1)
        return times.at(middle);
    // For 10, 20, 30 and 50 this gives (20 + 30) / 2 = 25; a fraction of a microsecond is cut off.
    return (times.at(middle - 1) + times.at(middle)) / 2;
}

ServerSpeed serverSpeed(const QString &server, const QList<DNSQueryResult> &ended, std::chrono::milliseconds timeout)
{
    ServerSpeed speed{server};
    QList<std::chrono::microseconds> times;
    for (const DNSQueryResult &result : ended) {
        if (result.answered) {
            ++speed.answered;
            times.append(result.elapsed);
        } else {
            ++speed.lost;
            times.append(timeout);
        }
    }
    // With a timeout of 2000 ms, answers after 10 and 20 ms and three losses give a median of 2000
    // ms.
    if (speed.answered > 0)
        speed.median = median(times);
    return speed;
}

std::optional<qsizetype> bestServer(const QList<ServerSpeed> &servers)
{
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const ServerSpeed &server = servers.at(i);
        if (!server.median)
            continue;
        if (!best)
            best = i;
        const ServerSpeed &leader = servers.at(*best);
        // Pairs compare the median first and the losses only on a tie; the strict comparison keeps
        // the earlier server when both are equal.
        if (std::pair(*server.median, server.lost) < std::pair(*leader.median, leader.lost))
            best = i;
    }
    return best;
}

std::optional<qsizetype> fastestPreset(const QList<PresetSpeed> &presets)
{
    std::optional<qsizetype> fastest;
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const auto median = presets.at(i).median();
        // Only a preset with a median can become the leader, so the leader's median can be read
        // without a check.
        if (median && (!fastest || *median < *presets.at(*fastest).median()))
            fastest = i;
    }
    return fastest;
}

} // namespace nimbrel::SpeedTestRules
