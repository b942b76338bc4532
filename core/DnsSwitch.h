#pragma once

#include "core/NetworkConfig.h"

// A switch of a service's DNS to a preset's servers, from the menu or the command line. A preset without servers
// means automatic DNS, as the Automatic line and `nimbrel auto` choose it: the service shares lookups with the
// other connections again and asks for no encryption, whatever reach and encryption the switch names.
namespace nimbrel::DnsSwitch {

bool isAutomatic(const QStringList &servers);
// The encryption a switch to these servers asks for: the preset's, and none for automatic DNS.
DnsEncryption encryption(const QStringList &servers, DnsEncryption presetEncryption);
// Writes the switch through the network configuration, which checks the servers and asks for authorization.
std::expected<DNSApplyNotice, DNSApplyError> apply(NetworkConfig &network, const ServiceID &id,
                                                   const QStringList &servers, NetworkConfig::Reach reach,
                                                   DnsEncryption presetEncryption);

} // namespace nimbrel::DnsSwitch
