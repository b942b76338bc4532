#pragma once

namespace nimbrel {

// How a preset relates to the servers a service uses now: the same servers with the same encryption (exact), the
// same servers with another encryption or a proper subset of them, each listed once (partial), or neither.
enum class PresetMatchKind { exact, partial, none };

} // namespace nimbrel
