#pragma once

#include "application/cli/ConnectionStatus.h"
#include "core/GlobalDnsState.h"
#include "core/ManagedConfiguration.h"
#include "core/SpeedTestResult.h"

#include <QByteArray>
#include <QList>

// The --json forms of the command line: one JSON document each, with members that only ever get added to.
namespace nimbrel::CliJson {

// {"connections": [{"name", "uuid", "kind", "active", "dns": "manual"|"automatic"|"unavailable",
//   "servers": [...], "preset": {"id", "name", "match": "exact"|"partial", "managed"} or null}, ...],
//  "globalDns": {"servers": [...], "fromConfiguration"} or null (none in force)}
QByteArray status(const QList<ConnectionStatus> &connections, const std::optional<GlobalDnsState> &globalDns = {});

// {"takenAt": "<ISO 8601, UTC>", "domain", "queriesPerServer", "timeoutMs", "presets": [{"id", "name", "servers":
// [...],
//   "answered", "medianMs": <ms of its best server> or null, "bestServer" or null, "fastest",
//   "perServer": [{"server", "answered", "lost", "medianMs" or null}, ...]}, ...]}
QByteArray speedTest(const SpeedTestResult &result);

// The export form of the presets, {"presets": [...]}, each managed one with "managed": true.
QByteArray presets(const QList<DNSPreset> &presets, const ManagedConfiguration &managed);

} // namespace nimbrel::CliJson
