#pragma once

#include "platform/linux/GObjectPtr.h"
#include "platform/linux/ProfileDNS.h"

#include <NetworkManager.h>
#include <QByteArray>
#include <vector>

namespace nimbrel {

// The profiles NetworkManager answered GetSettings with lately, decoded, and the last changes made of each. An answer
// for the same object path that is the same to the byte as one of them is not decoded again, and the same change of
// it is not made again: decoding, copying and encoding a profile are most of what a switch costs this process, and
// switching back and forth between a few presets reads the same few answers and makes the same few changes.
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

    // A change of a profile: the changed profile's settings as Update2 takes them, and the servers left out.
    struct Change
    {
        GVariantPtr settings;
        QList<DNSApplyNotice::LeftOut> leftOut;
    };
    // ProfileDNS::withServers() of the profile, as settings for Update2; kept for a profile that decode() handed
    // out (the last few changes of each), made afresh for any other.
    std::expected<Change, QString> withServers(NMConnection *profile, const QStringList &servers,
                                               std::optional<int> exclusive, DnsEncryption encryption);

private:
    struct Made
    {
        QStringList servers;
        std::optional<int> exclusive;
        DnsEncryption encryption;
        Change change;
    };
    struct Entry
    {
        QByteArray path;
        QByteArray settings; // the answer's settings as they came over the bus
        GObjectPtr<NMConnection> profile;
        std::vector<Made> changes; // the last used first
    };
    std::vector<Entry> m_entries; // the last used first
};

} // namespace nimbrel
