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
    const QByteArray at(path ? path : "");
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->path == at && entry->settings == bytes) {
            std::rotate(m_entries.begin(), entry, entry + 1);
            return addRef(m_entries.front().profile.get());
        }
    }
    GObjectPtr<NMConnection> profile = NetworkManagerCall::profileFromSettings(reply, path, error);
    if (!profile)
        return nullptr;
    if (m_entries.size() >= kept)
        m_entries.pop_back();
    m_entries.insert(m_entries.begin(), Entry{at, bytes, addRef(profile.get())});
    return profile;
}

} // namespace nimbrel
