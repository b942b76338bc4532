#pragma once

#include "core/DNSPreset.h"
#include "core/DNSReadResult.h"
#include "core/PresetMatchKind.h"

// How a preset relates to a service's current DNS. Strings compare exactly: no trimming, no case folding,
// no rewriting of addresses into a canonical form.
namespace nimbrel::PresetMatching {

PresetMatchKind matchKind(const DNSPreset &preset, const DNSReadResult &state);

// The same servers in any order and the same count: the exact case of matchKind.
bool matches(const DNSPreset &preset, const DNSReadResult &state);

} // namespace nimbrel::PresetMatching
