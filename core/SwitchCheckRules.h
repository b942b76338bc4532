#pragma once

#include "core/SwitchCheckResult.h"

#include <chrono>

// The rules that turn what the checks after a switch found into a verdict, as pure functions.
namespace nimbrel::SwitchCheckRules {

// The servers that answered, and those that did not, each in the order of the switch.
QStringList answering(const SwitchCheckResult &result);
QStringList silent(const SwitchCheckResult &result);
// Whether there were servers to check and not one of them answered (asked through the link: the lookup failed).
bool noneAnswered(const SwitchCheckResult &result);
// The longest time one of the answering servers took; zero when none answered.
std::chrono::microseconds slowestAnswer(const SwitchCheckResult &result);

// The most servers the C library asks: those of resolv.conf's first three nameserver lines.
inline constexpr qsizetype mostServersAsked = 3;

// Whether the system uses the servers: every one of them is among the system's, whatever the spelling of the
// address (IPv6 in any case or with its zeros written out); or, for more servers than the C library asks, the
// system asks that many, all of them from the list.
bool isInUse(const QStringList &servers, const QStringList &systemServers);

} // namespace nimbrel::SwitchCheckRules
