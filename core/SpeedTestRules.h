#pragma once

#include "core/DNSPreset.h"
#include "core/DNSQueryResult.h"
#include "core/SpeedTestResult.h"

#include <QRandomGenerator>

// The rules of a DNS speed test: which queries to send in which order, the names they ask, and how their times make
// a figure per server, a best server per preset and a fastest preset.
namespace nimbrel::SpeedTestRules {

// The domain the names are asked under when no other is set: reserved for examples (RFC 2606), served by IANA, and
// every fresh name under it is unknown, so a resolver must ask its servers, as for a name no one has looked up.
inline constexpr char defaultDomain[] = "example.com";

// The domain as the names are built under: lower case, without a final dot; none when it is no host name of ASCII
// letters, digits and hyphens that leaves room for the fresh label in front of it.
std::optional<QString> checkedDomain(const QString &text);

// A name no resolver can have cached: a fresh random label of letters and digits in front of the domain.
QString freshName(const QString &domain, QRandomGenerator &random);

// One query of the test: the preset (an index into the list given) and its server it goes to.
struct PlannedQuery
{
    qsizetype preset = 0;
    qsizetype server = 0;

    bool operator==(const PlannedQuery &) const = default;
};

// The queries for these presets, `perServer` to each server, in rounds: each round asks every server of every
// preset once, in the order of the list, so that a server gets one query at a time and every preset gets results
// from the start. Presets without servers get none.
QList<PlannedQuery> plan(const QList<DNSPreset> &presets, qsizetype perServer);

// The middle value; the mean of the two middle ones for an even count; none for none.
std::optional<std::chrono::microseconds> median(QList<std::chrono::microseconds> times);

// A server's figure from the queries of it that have ended: the median over all of them, a lost one counting as the
// whole timeout; none while none was answered.
ServerSpeed serverSpeed(const QString &server, const QList<DNSQueryResult> &ended, std::chrono::milliseconds timeout);

// The server with the lowest median among those that answered; of equal ones, the one that lost fewer, then the
// first. None when none answered.
std::optional<qsizetype> bestServer(const QList<ServerSpeed> &servers);

// The preset whose best server has the lowest median; of equal ones, the first. None when no preset's server
// answered.
std::optional<qsizetype> fastestPreset(const QList<PresetSpeed> &presets);

} // namespace nimbrel::SpeedTestRules
