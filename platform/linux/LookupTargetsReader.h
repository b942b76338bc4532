#pragma once

#include "core/SystemResolver.h"

#include <QString>
#include <chrono>

// Where names without a routing domain go on Linux, read with blocking calls on the system bus, so that a command
// can read it without an event loop and the tray off its own thread.
namespace nimbrel::LookupTargetsReader {

// Reads it where NetworkManager says lookups go (its DnsManager's Mode): with systemd-resolved, the servers of every
// link that takes names without a routing domain (its DefaultRoute) and resolved's global ones; with NetworkManager's
// own dnsmasq, the servers NetworkManager hands it; otherwise, and where NetworkManager does not answer, the first
// three nameserver lines of `resolvConf` (systemd-resolved's servers where one names its stub). Servers are
// attributed through NetworkManager's Configuration. All calls together take at most `timeout`. Safe on any thread.
SystemResolver::Targets read(const QString &resolvConf, std::chrono::milliseconds timeout);

} // namespace nimbrel::LookupTargetsReader
