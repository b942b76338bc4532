#pragma once

#include "core/AppSettings.h"
#include "core/FileStamp.h"
#include "core/SettingsStore.h"

#include <functional>
#include <optional>
#include <utility>

namespace nimbrel {

// The settings as the menu reads them at every opening: the file is read and decoded again only when it changed
// since the last read (another file at the path, another size, another modification or change time), so that an
// unchanged file costs one stat. A save through the store, or by any other program, shows at the next load.
// Upgrading an older document and resolving pending names still happen on every load that needs them. Defaults
// that stand in for a file that could not be read are never kept: the next load tries the file again.
class SettingsCache
{
public:
    // Real time in nanoseconds since the epoch.
    using Clock = std::function<qint64()>;

    // The store must outlive the cache.
    explicit SettingsCache(const SettingsStore &store, Clock now = systemClock);

    // As SettingsStore::load(resolvingNames).
    AppSettings load(const SettingsStore::NameResolver &resolvingNames);

    // Whether a load now would decode what the last one did: the file kept from it still has its (settled) stamp.
    // Costs one stat.
    bool isCurrent() const;

    static qint64 systemClock();

    // What a load found and moved aside since the last call (SettingsStore::Loaded::movedAside), once.
    std::optional<QString> takeMovedAside() { return std::exchange(m_movedAside, std::nullopt); }

private:
    struct Entry
    {
        FileStamp stamp;
        AppSettings decoded;
    };

    AppSettings decodedDocument();

    const SettingsStore &m_store;
    Clock m_now;
    std::optional<Entry> m_entry;
    std::optional<QString> m_movedAside;
};

} // namespace nimbrel
