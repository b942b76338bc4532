#pragma once

#include "application/cli/ConnectionStatus.h"

#include <QByteArray>
#include <QList>

// The --json forms of the command line: one JSON document each, with members that only ever get added to.
namespace nimbrel::CliJson {

// {"connections": [{"name", "uuid", "kind", "active", "dns": "manual"|"automatic"|"unavailable",
//   "servers": [...], "preset": {"id", "name", "match": "exact"|"partial"} or null}, ...]}
QByteArray status(const QList<ConnectionStatus> &connections);

} // namespace nimbrel::CliJson
