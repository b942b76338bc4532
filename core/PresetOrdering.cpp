#include "core/PresetOrdering.h"

#include <optional>

namespace nimbrel::PresetOrdering {

namespace {

struct Exchange
{
    qsizetype from;
    qsizetype to;
};

// The first preset with this id and the position `by` places away, when both lie inside the list.
std::optional<Exchange> exchangeFor(const QList<DNSPreset> &presets, const QUuid &id, qint64 by)
{
    const auto found = std::find_if(presets.cbegin(), presets.cend(), [&id](const DNSPreset &p) { return p.id == id; });
    if (found == presets.cend())
        return std::nullopt;
    const qint64 position = found - presets.cbegin();
    const qint64 last = presets.size() - 1;
    // Compared without forming position + by, which could overflow for offsets near the type's limits.
    if (by >= 0 ? by > last - position : by < -position)
        return std::nullopt;
    return Exchange{position, position + by};
}

} // namespace

QList<DNSPreset> moving(const QList<DNSPreset> &presets, const QUuid &id, qint64 by)
{
    const auto exchange = exchangeFor(presets, id, by);
    if (!exchange || exchange->from == exchange->to)
        return presets;
    QList<DNSPreset> moved = presets;
    moved.swapItemsAt(exchange->from, exchange->to);
    return moved;
}

bool canMove(const QList<DNSPreset> &presets, const QUuid &id, qint64 by)
{
    return by != 0 && exchangeFor(presets, id, by).has_value();
}

} // namespace nimbrel::PresetOrdering
