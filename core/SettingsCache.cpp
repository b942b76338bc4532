#include "core/SettingsCache.h"

#include <QDateTime>

namespace nimbrel {

SettingsCache::SettingsCache(const SettingsStore &store, Clock now) : m_store(store), m_now(std::move(now)) {}

qint64 SettingsCache::systemClock()
{
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000;
}

bool SettingsCache::isCurrent() const
{
    return m_entry && FileStamp::of(m_store.documentPath()) == m_entry->stamp;
}

AppSettings SettingsCache::load(const SettingsStore::NameResolver &resolvingNames)
{
    return m_store.upgradingAndResolving(decodedDocument(), resolvingNames);
}

AppSettings SettingsCache::decodedDocument()
{
    const QString path = m_store.documentPath();
    // The time comes first: a stamp settled by then cannot stay the same through a change made while reading.
    const qint64 now = m_now();
    const std::optional<FileStamp> before = FileStamp::of(path);
    if (m_entry && before && m_entry->stamp == *before)
        return m_entry->decoded;

    m_entry.reset();
    SettingsStore::Loaded loaded = m_store.loadReporting();
    if (loaded.movedAside)
        m_movedAside = std::move(loaded.movedAside);
    // Kept only when nothing moved while it was read, so that the record belongs to the stamp, and only when it
    // is the file's: defaults that stand in for a file that could not be read (perhaps only for now) are not.
    const std::optional<FileStamp> after = FileStamp::of(path);
    if (!loaded.defaultsReason && before && after && *before == *after && before->isSettled(now))
        m_entry = Entry{*before, loaded.settings};
    return loaded.settings;
}

} // namespace nimbrel
