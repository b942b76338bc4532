#include "core/SettingsMerge.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace nimbrel::SettingsMerge {

namespace {

// A preset's id and which of the presets with that id it is (0 for the first).
using Key = std::pair<QUuid, qsizetype>;

struct Keyed
{
    QList<Key> order;
    QHash<Key, DNSPreset> presets;
};

Keyed keyed(const QList<DNSPreset> &presets)
{
    Keyed result;
    QHash<QUuid, qsizetype> seen;
    for (const DNSPreset &preset : presets) {
        const Key key{preset.id, seen[preset.id]++};
        result.order.append(key);
        result.presets.insert(key, preset);
    }
    return result;
}

template <typename Element>
QSet<Element> rebasedSet(const QSet<Element> &base, const QSet<Element> &mine, const QSet<Element> &theirs)
{
    QSet<Element> result = theirs;
    result.unite(QSet<Element>(mine).subtract(base));
    result.subtract(QSet<Element>(base).subtract(mine));
    return result;
}

QList<DNSPreset> rebasedPresets(const QList<DNSPreset> &basePresets, const QList<DNSPreset> &minePresets,
                                const QList<DNSPreset> &theirPresets)
{
    const Keyed base = keyed(basePresets);
    const Keyed mine = keyed(minePresets);
    const Keyed theirs = keyed(theirPresets);
    const auto changedHere = [&](const Key &key) {
        return base.presets.contains(key) && mine.presets.contains(key) &&
               mine.presets.value(key) != base.presets.value(key);
    };

    QList<Key> order;
    QHash<Key, DNSPreset> result;
    for (const Key &key : theirs.order) {
        if (base.presets.contains(key) && !mine.presets.contains(key))
            continue; // deleted here
        order.append(key);
        result.insert(key, changedHere(key) ? mine.presets.value(key) : theirs.presets.value(key));
    }
    for (const Key &key : mine.order) {
        if (theirs.presets.contains(key))
            continue;
        if (!base.presets.contains(key) || changedHere(key)) {
            order.append(key);
            result.insert(key, mine.presets.value(key));
        }
    }

    // A move made here: the presets that were there before and are still here, in this copy's order.
    QList<Key> keptInMyOrder;
    for (const Key &key : mine.order) {
        if (base.presets.contains(key))
            keptInMyOrder.append(key);
    }
    QList<Key> keptInBaseOrder;
    for (const Key &key : base.order) {
        if (mine.presets.contains(key))
            keptInBaseOrder.append(key);
    }
    if (keptInMyOrder != keptInBaseOrder) {
        const QSet<Key> kept(keptInMyOrder.cbegin(), keptInMyOrder.cend());
        QList<qsizetype> places;
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (kept.contains(order.at(i)))
                places.append(i);
        }
        qsizetype next = 0;
        for (const Key &key : std::as_const(keptInMyOrder)) {
            if (result.contains(key) && next < places.size())
                order[places.at(next++)] = key;
        }
    }

    QList<DNSPreset> presets;
    presets.reserve(order.size());
    for (const Key &key : std::as_const(order))
        presets.append(result.value(key));
    return presets;
}

} // namespace

AppSettings rebasing(const AppSettings &base, const AppSettings &mine, const AppSettings &theirs)
{
    AppSettings result = theirs;
    result.presets = rebasedPresets(base.presets, mine.presets, theirs.presets);
    if (mine.visibleServices != base.visibleServices) {
        if (base.visibleServices && mine.visibleServices && theirs.visibleServices)
            result.visibleServices = rebasedSet(*base.visibleServices, *mine.visibleServices, *theirs.visibleServices);
        else
            result.visibleServices = mine.visibleServices;
    }
    result.unresolvedServiceNames =
        rebasedSet(base.unresolvedServiceNames, mine.unresolvedServiceNames, theirs.unresolvedServiceNames);
    if (mine.launchAtLogin != base.launchAtLogin)
        result.launchAtLogin = mine.launchAtLogin;
    return result;
}

} // namespace nimbrel::SettingsMerge
