#pragma once

#include "application/cli/ConnectionStatus.h"
#include "core/SpeedTestResult.h"

#include <QByteArray>
#include <QList>

// The --json forms of the command line: one JSON document each, with members that only ever get added to.
namespace nimbrel::CliJson {

// {"connections": [{"name", "uuid", "kind", "active", "dns": "manual"|"automatic"|"unavailable",
//   "servers": [...], "preset": {"id", "name", "match": "exact"|"partial"} or null}, ...]}
QByteArray status(const QList<ConnectionStatus> &connections);

// {"takenAt": "<ISO 8601, UTC>", "domain", "queriesPerServer", "timeoutMs", "presets": [{"id", "name", "servers":
// [...],
//   "answered", "medianMs": <ms of its best server> or null, "bestServer" or null, "fastest",
//   "perServer": [{"server", "answered", "lost", "medianMs" or null}, ...]}, ...]}
QByteArray speedTest(const SpeedTestResult &result);

} // namespace nimbrel::CliJson
