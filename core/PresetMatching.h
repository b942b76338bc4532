#pragma once

#include "core/DNSPreset.h"
#include "core/DNSReadResult.h"
#include "core/PresetMatchKind.h"

#include <QList>
#include <optional>

// How a preset relates to a service's current DNS. Servers compare by address, not by spelling: "2606:4700::ABCD"
// and "2606:4700:0:0:0:0:0:abcd" are one server, as they are to the system, which stores only the canonical
// form; a server's TLS name is part of it, in any case ("1.1.1.1#dns.example" is not "1.1.1.1"). Texts that are no
// address compare exactly (no trimming, no case folding). The exact case also needs the preset's encryption;
// the same servers with another encryption are partial.
namespace nimbrel::PresetMatching {

PresetMatchKind matchKind(const DNSPreset &preset, const DNSReadResult &state);

// The same servers in any order, each counted once: the exact case of matchKind. A preset that lists a server
// twice matches the service that has it once, as the system keeps one copy of it.
bool matches(const DNSPreset &preset, const DNSReadResult &state);

// The preset a service's DNS is said to use, and how well it matches.
struct InUse
{
    DNSPreset preset;
    PresetMatchKind kind = PresetMatchKind::none;

    bool operator==(const InUse &) const = default;
};

// The preset a service uses: an exact match before a partial one, and within each, a preset with a name before one
// without (which is called by its servers), then the user's order. None for automatic DNS or when no preset
// matches at all.
std::optional<InUse> inUse(const QList<DNSPreset> &presets, const DNSReadResult &state);
// The name a service's DNS goes by: that of the preset in use when it matches exactly and has a name; else none,
// and the DNS is called by its servers.
std::optional<QString> nameInUse(const QList<DNSPreset> &presets, const DNSReadResult &state);

} // namespace nimbrel::PresetMatching
