#include "core/PresetMatching.h"

#include "core/ServerEntry.h"

#include <QSet>

namespace nimbrel::PresetMatching {

namespace {

QSet<QString> addressesOf(const QStringList &servers)
{
    QSet<QString> addresses;
    addresses.reserve(servers.size());
    for (const QString &server : servers)
        addresses.insert(ServerEntry::comparable(server));
    return addresses;
}

} // namespace

PresetMatchKind matchKind(const DNSPreset &preset, const DNSReadResult &state)
{
    if (state.kind != DNSReadResult::Kind::servers || state.servers.isEmpty())
        return PresetMatchKind::none;
    const QSet<QString> current = addressesOf(state.servers);
    const QSet<QString> wanted = addressesOf(preset.servers);
    if (current == wanted)
        return state.encryption == preset.encryption ? PresetMatchKind::exact : PresetMatchKind::partial;

    // Some of the preset's servers and nothing else, each listed once.
    const bool noRepeats = state.servers.size() == current.size();
    if (noRepeats && current.size() < wanted.size() && wanted.contains(current))
        return PresetMatchKind::partial;
    return PresetMatchKind::none;
}

bool matches(const DNSPreset &preset, const DNSReadResult &state)
{
    return matchKind(preset, state) == PresetMatchKind::exact;
}

std::optional<InUse> inUse(const QList<DNSPreset> &presets, const DNSReadResult &state)
{
    // Ranked exact and named, exact, partial and named, partial: the lowest rank wins, the earlier on a tie.
    std::optional<InUse> found;
    int foundRank = 4;
    for (const DNSPreset &preset : presets) {
        const PresetMatchKind kind = matchKind(preset, state);
        if (kind == PresetMatchKind::none)
            continue;
        const int rank = (kind == PresetMatchKind::exact ? 0 : 2) + (preset.name.isEmpty() ? 1 : 0);
        if (rank < foundRank) {
            found = InUse{preset, kind};
            foundRank = rank;
        }
    }
    return found;
}

std::optional<QString> nameInUse(const QList<DNSPreset> &presets, const DNSReadResult &state)
{
    const std::optional<InUse> used = inUse(presets, state);
    if (!used || used->kind != PresetMatchKind::exact || used->preset.name.isEmpty())
        return std::nullopt;
    return used->preset.name;
}

} // namespace nimbrel::PresetMatching
