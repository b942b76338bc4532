#pragma once

#include "platform/linux/GObjectPtr.h"

#include <NetworkManager.h>
#include <QByteArray>
#include <vector>

namespace nimbrel {

// The profiles NetworkManager answered GetSettings with lately, decoded. An answer for the same object path that is
// the same to the byte as one of them is not decoded again: libnm's decoding is most of what a switch costs this
// process, and switching back and forth between a few presets reads the same few answers again and again.
//
// The profiles handed out are shared with the cache: read them, and change a copy (nm_simple_connection_new_clone).
class DecodedProfiles
{
public:
    // The most answers kept.
    static constexpr size_t kept = 4;

    // The profile in a GetSettings answer ((a{sa{sv}})), with the object path it was asked at; none, with the error,
    // when NetworkManager's settings do not make a profile.
    GObjectPtr<NMConnection> decode(GVariant *reply, const char *path, GErrorPtr &error);

private:
    struct Entry
    {
        QByteArray path;
        QByteArray settings; // the answer's settings as they came over the bus
        GObjectPtr<NMConnection> profile;
    };
    std::vector<Entry> m_entries; // the last used first
};

} // namespace nimbrel
