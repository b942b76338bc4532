#pragma once

#include "core/DNSPreset.h"

#include <functional>
#include <optional>

namespace nimbrel {

// Two-way access to one preset where it lives: reading gives it as it is now (none once it is gone), writing
// replaces it there.
struct PresetBinding
{
    std::function<std::optional<DNSPreset>()> get;
    std::function<void(const DNSPreset &)> set;
};

} // namespace nimbrel
