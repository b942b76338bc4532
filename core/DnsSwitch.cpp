/*
 * Sends a switch down one of two paths, automatic or manual servers, by whether the server list is
 * empty. Both apply() and encryption() ask isAutomatic(), so they cannot disagree on which it is.
 */
#include "core/DnsSwitch.h"

namespace nimbrel::DnsSwitch {

bool isAutomatic(const QStringList &servers)
{
    return servers.isEmpty();
}

DnsEncryption encryption(const QStringList &servers, DnsEncryption presetEncryption)
{
    return isAutomatic(servers) ? DnsEncryption::none : presetEncryption;
}

std::expected<DNSApplyNotice, DNSApplyError> apply(NetworkConfig &network, const ServiceID &id,
                                                   const QStringList &servers, NetworkConfig::Reach reach,
                                                   DnsEncryption presetEncryption)
{
    // Reach and preset encryption are dropped on this path.
    if (isAutomatic(servers))
        return network.applyAutomatic(id);
    return network.apply(servers, id, reach, encryption(servers, presetEncryption));
}

} // namespace nimbrel::DnsSwitch
