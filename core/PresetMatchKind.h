#pragma once

namespace nimbrel {

// How a preset relates to the servers a service uses now: the same servers (exact), a proper subset of
// them, each listed once (partial), or neither.
enum class PresetMatchKind { exact, partial, none };

} // namespace nimbrel
