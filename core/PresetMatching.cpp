#include "core/PresetMatching.h"

#include <QSet>

namespace nimbrel::PresetMatching {

namespace {

QSet<QString> setOf(const QStringList &list)
{
    return {list.cbegin(), list.cend()};
}

bool sameServers(const QStringList &current, const QStringList &preset)
{
    return current.size() == preset.size() && setOf(current) == setOf(preset);
}

} // namespace

PresetMatchKind matchKind(const DNSPreset &preset, const DNSReadResult &state)
{
    if (state.kind != DNSReadResult::Kind::servers || state.servers.isEmpty())
        return PresetMatchKind::none;
    const QStringList &current = state.servers;
    if (sameServers(current, preset.servers))
        return PresetMatchKind::exact;

    const QSet<QString> currentSet = setOf(current);
    const QSet<QString> presetSet = setOf(preset.servers);
    const bool noRepeats = current.size() == currentSet.size();
    const bool shorter = current.size() < presetSet.size();
    if (noRepeats && shorter && presetSet.contains(currentSet))
        return PresetMatchKind::partial;
    return PresetMatchKind::none;
}

bool matches(const DNSPreset &preset, const DNSReadResult &state)
{
    return state.kind == DNSReadResult::Kind::servers && sameServers(state.servers, preset.servers);
}

} // namespace nimbrel::PresetMatching
