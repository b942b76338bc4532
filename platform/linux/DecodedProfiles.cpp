/*
 * Two nested lists, each ordered by last use and held to `kept` items, spare repeated work on
 * profiles. decode() looks an answer up by object path and raw bytes, and hands out the very
 * object its entry holds. withServers() finds the entry again by that object's address, so changes
 * are remembered only while the entry is still in the list. Failures are returned but not stored.
 */
#include "platform/linux/DecodedProfiles.h"

#include "platform/linux/NetworkManagerCall.h"

#include <algorithm>

namespace nimbrel {

GObjectPtr<NMConnection> DecodedProfiles::decode(GVariant *reply, const char *path, GErrorPtr &error)
{
    const GVariantPtr settings(g_variant_get_child_value(reply, 0));
    // The answer's own bytes: two answers that decode differently differ in them.
    const QByteArray bytes(static_cast<const char *>(g_variant_get_data(settings.get())),
                           qsizetype(g_variant_get_size(settings.get())));
    // A null path counts as an empty one.
    const QByteArray at(path ? path : "");
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->path == at && entry->settings == bytes) {
            // Moves the hit to the front and the ones before it back by one: with A, B, C and a
            // hit on C, the order becomes C, A, B.
            std::rotate(m_entries.begin(), entry, entry + 1);
            return addRef(m_entries.front().profile.get());
        }
    }
    GObjectPtr<NMConnection> profile = NetworkManagerCall::profileFromSettings(reply, path, error);
    if (!profile)
        return nullptr;
    // With four entries held, a fifth answer drops the least recently used one, and its changes
    // with it.
    if (m_entries.size() >= kept)
        m_entries.pop_back();
    m_entries.insert(m_entries.begin(), Entry{at, bytes, addRef(profile.get()), {}});
    return profile;
}

std::expected<DecodedProfiles::Change, QString> DecodedProfiles::withServers(NMConnection *profile,
                                                                             const QStringList &servers,
                                                                             std::optional<int> exclusive,
                                                                             DnsEncryption encryption)
{
    // Comparing addresses is enough: the entry's own reference keeps the profile alive, so no
    // other object can have its address.
    const auto entry =
        std::ranges::find_if(m_entries, [profile](const Entry &kept) { return kept.profile.get() == profile; });
    std::vector<Made> *made = entry != m_entries.end() ? &entry->changes : nullptr;
    if (made) {
        for (auto known = made->begin(); known != made->end(); ++known) {
            if (known->servers == servers && known->exclusive == exclusive && known->encryption == encryption) {
                std::rotate(made->begin(), known, known + 1);
                const Change &change = made->front().change;
                return Change{GVariantPtr(g_variant_ref(change.settings.get())), change.leftOut};
            }
        }
    }
    std::expected<ProfileDNS::Written, QString> written =
        ProfileDNS::withServers(profile, servers, exclusive, encryption);
    if (!written)
        return std::unexpected(written.error());
    // A profile without any setting encodes to nothing.
    GVariant *settings = nm_connection_to_dbus(written->profile.get(), NM_CONNECTION_SERIALIZE_ALL);
    if (!settings)
        settings = NetworkManagerCall::emptySettings();
    // The new variant is floating; sinking it makes this reference an owned one.
    Change change{GVariantPtr(g_variant_ref_sink(settings)), written->leftOut};
    if (!made)
        return change;
    if (made->size() >= kept)
        made->pop_back();
    // The list takes a reference of its own, apart from the caller's.
    made->insert(made->begin(), Made{servers, exclusive, encryption,
                                     Change{GVariantPtr(g_variant_ref(change.settings.get())), change.leftOut}});
    return change;
}

} // namespace nimbrel
