#pragma once

#include "core/AuthorizationHolder.h"
#include "core/DNSApplyError.h"
#include "core/DNSApplyNotice.h"
#include "core/DNSReadResult.h"
#include "core/NetworkServiceInfo.h"
#include "core/NetworkStore.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <expected>

namespace nimbrel {

// The one way in and out of the system's network configuration: lists the services, reads a service's DNS
// servers and writes new ones with administrator authorization. It keeps nothing between calls; every call
// opens its own view of the store. The store and the holder are shared and must outlive it.
class NetworkConfig
{
public:
    NetworkConfig(NetworkStore &store, AuthorizationHolder &authorization);

    // Every service of the current set that has an identifier and a name, in the store's order.
    QList<NetworkServiceInfo> services() const;
    // Service name to identifier; of two services with one name, the one listed later wins.
    QHash<QString, ServiceID> serviceIDsByName() const;
    DNSReadResult currentDNS(const ServiceID &id) const;
    // Whether the store can be read now; when it cannot, services() is empty for that reason.
    NetworkStore::Availability availability() const { return m_store.availability(); }
    // Moves on whenever the store may read differently (NetworkStore::changeCount).
    quint64 changeCount() const { return m_store.changeCount(); }
    // Whether a switch may ask for encryption: where it may not, apply() refuses it.
    bool supportsEncryption() const { return m_store.supportsEncryption(); }

    // Whether a switch makes the service's servers the only ones the system asks.
    enum class Reach {
        shared,   // alongside the other connections' servers, as the system weighs them; undoes an exclusive switch
        exclusive // every lookup, also one for a VPN's own domains, goes to these servers
    };

    // Checks every server first and writes nothing when one is not an address (with or without a TLS name), or
    // when encryption is asked for where the system's resolver does not carry it out; an empty list means
    // automatic. The servers and the encryption are written together, so that no server keeps an encryption
    // chosen for others. A change that was made says what the user should know about it.
    std::expected<DNSApplyNotice, DNSApplyError> apply(const QStringList &servers, const ServiceID &id,
                                                       Reach reach = Reach::shared,
                                                       DnsEncryption encryption = DnsEncryption::none);
    // Automatic DNS shares lookups with the other connections again.
    std::expected<DNSApplyNotice, DNSApplyError> applyAutomatic(const ServiceID &id);

private:
    std::optional<NetworkServiceInfo> info(const NetworkPreferences &preferences, qsizetype service) const;
    std::expected<DNSApplyNotice, DNSApplyError> setDNS(const QStringList &servers, const ServiceID &id, Reach reach,
                                                        DnsEncryption encryption);

    NetworkStore &m_store;
    AuthorizationHolder &m_authorization;
};

} // namespace nimbrel
