/*
 * Lists network services and reads or changes their DNS settings through views opened on the
 * store. A service is looked up by identifier in each view, because its position means something
 * only within that view. Reads turn a failure into an empty list or an unrecognized service, while
 * writes report it as an error. Both ways of writing end in setDNS(), which authorizes, opens a
 * view for writing, refreshes the service, edits its DNS dictionary and then sets, commits and
 * applies it, in that order.
 */
#include "core/NetworkConfig.h"

#include "core/NetworkKeys.h"
#include "core/ServerEntry.h"

namespace nimbrel {

namespace {

// The position of the first listed service with exactly this identifier; services without one never match.
std::optional<qsizetype> findService(const NetworkPreferences &preferences, qsizetype count, const QString &id)
{
    // The count comes from the caller, which decides what a failed listing means: currentDNS()
    // takes it as no services, setDNS() as an error of the store.
    for (qsizetype service = 0; service < count; ++service) {
        if (preferences.serviceID(service) == id)
            return service;
    }
    return std::nullopt;
}

// The manual servers of a DNS configuration; empty when it is malformed.
QStringList dnsAddresses(const QVariantMap &configuration)
{
    // The type is compared rather than converted, since QVariant would turn a lone string into a
    // list of one. A missing key gives an invalid value, which matches neither type and ends as no
    // servers.
    const QVariant value = configuration.value(NetworkKeys::serverAddresses);
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return value.toStringList();
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return {};
    QStringList servers;
    // One entry that is not a string discards the whole list: two strings and a number give no
    // servers, not two.
    for (const QVariant &entry : value.toList()) {
        if (entry.metaType() != QMetaType::fromType<QString>())
            return {};
        servers.append(entry.toString());
    }
    return servers;
}

// The encryption of a DNS configuration; none when it names none it knows.
DnsEncryption encryptionOf(const QVariantMap &configuration)
{
    const QVariant value = configuration.value(NetworkKeys::encryption);
    if (value.metaType() != QMetaType::fromType<QString>())
        return DnsEncryption::none;
    return encryptionFromWord(value.toString()).value_or(DnsEncryption::none);
}

// The store keeps only its last failure, so this has to be called right after the step that
// failed, before anything else uses the store.
DNSApplyError storeFailure(const NetworkStore &store)
{
    return DNSApplyError::configurationFailed(store.lastErrorText());
}

} // namespace

NetworkConfig::NetworkConfig(NetworkStore &store, AuthorizationHolder &authorization)
    : m_store(store), m_authorization(authorization)
{}

QList<NetworkServiceInfo> NetworkConfig::services() const
{
    QList<NetworkServiceInfo> services;
    const std::unique_ptr<NetworkPreferences> preferences = m_store.openPreferences(NetworkKeys::preferencesName);
    if (!preferences)
        return services;
    // A listing that fails counts as zero services; availability() is how a caller tells that from
    // a set that is really empty.
    const qsizetype count = preferences->serviceCount().value_or(0);
    services.reserve(count);
    for (qsizetype service = 0; service < count; ++service) {
        // Services without an identifier or a name are left out, so a position in the result may
        // differ from the one in the view.
        if (std::optional<NetworkServiceInfo> listed = info(*preferences, service))
            services.append(std::move(*listed));
    }
    return services;
}

QHash<QString, ServiceID> NetworkConfig::serviceIDsByName() const
{
    QHash<QString, ServiceID> ids;
    for (const NetworkServiceInfo &service : services())
        ids.insert(service.name, service.id);
    return ids;
}

DNSReadResult NetworkConfig::currentDNS(const ServiceID &id) const
{
    const std::unique_ptr<NetworkPreferences> preferences = m_store.openPreferences(NetworkKeys::preferencesName);
    if (!preferences)
        return DNSReadResult::unrecognizedService();
    const std::optional<qsizetype> service = findService(*preferences, preferences->serviceCount().value_or(0), id.raw);
    if (!service)
        return DNSReadResult::unrecognizedService();
    const std::optional<QVariantMap> configuration =
        preferences->protocolConfiguration(*service, NetworkKeys::dnsProtocolType);
    // A service without a DNS dictionary is not configured. One whose dictionary holds no usable
    // servers still goes on to withServers(), with an empty list.
    if (!configuration)
        return DNSReadResult::notConfigured();
    return DNSReadResult::withServers(dnsAddresses(*configuration), encryptionOf(*configuration));
}

std::expected<DNSApplyNotice, DNSApplyError> NetworkConfig::apply(const QStringList &servers, const ServiceID &id,
                                                                  Reach reach, DnsEncryption encryption)
{
    // Runs before setDNS(), so a bad entry is refused without asking for authorization.
    for (const QString &server : servers) {
        if (!ServerEntry::isValid(server))
            return std::unexpected(DNSApplyError::invalidServer(server));
    }
    // Has to come before the check for support: going automatic must not fail over an encryption
    // that has no servers to apply to.
    if (servers.isEmpty())
        encryption = DnsEncryption::none;
    if (encryption != DnsEncryption::none && !m_store.supportsEncryption())
        return std::unexpected(DNSApplyError::encryptionUnavailable());
    // The system keeps one copy of a server and refuses the next; ask for each only once.
    return setDNS(ServerEntry::withoutRepeats(servers), id, reach, encryption);
}

// With no servers, shared reach and no encryption, setDNS() removes all three of its keys from the
// dictionary and leaves the others.
std::expected<DNSApplyNotice, DNSApplyError> NetworkConfig::applyAutomatic(const ServiceID &id)
{
    return setDNS({}, id, Reach::shared, DnsEncryption::none);
}

std::optional<NetworkServiceInfo> NetworkConfig::info(const NetworkPreferences &preferences, qsizetype service) const
{
    std::optional<QString> id = preferences.serviceID(service);
    if (!id)
        return std::nullopt;
    std::optional<QString> name = preferences.name(service);
    if (!name)
        return std::nullopt;
    // A missing interface type or device becomes an empty string and does not drop the service,
    // unlike a missing identifier or name.
    return NetworkServiceInfo{ServiceID(std::move(*id)), std::move(*name),
                              preferences.interfaceType(service).value_or(QString()),
                              preferences.device(service).value_or(QString()), preferences.isEnabled(service)};
}

// The only place that writes. The read-ahead handle stays in a local until the end, because its
// work lasts only while it lives and refresh() is what profits from it; it may be null and is
// never dereferenced.
std::expected<DNSApplyNotice, DNSApplyError> NetworkConfig::setDNS(const QStringList &servers, const ServiceID &id,
                                                                   Reach reach, DnsEncryption encryption)
{
    // The service's settings are on their way while the authorization is asked for, not only after it.
    const std::unique_ptr<NetworkStore::ReadAhead> readAhead = m_store.readAhead(id.raw);
    const AuthorizationOutcome outcome = m_authorization.authorize();
    // Without authorization it ends here, before any view for writing is opened.
    if (const std::optional<DNSApplyError> failure = authorizationFailure(outcome))
        return std::unexpected(*failure);

    const std::unique_ptr<NetworkPreferences> preferences =
        m_store.openPreferences(NetworkKeys::preferencesName, outcome.ref);
    if (!preferences)
        return std::unexpected(storeFailure(m_store));
    const std::optional<qsizetype> count = preferences->serviceCount();
    if (!count)
        return std::unexpected(storeFailure(m_store));
    const std::optional<qsizetype> service = findService(*preferences, *count, id.raw);
    if (!service)
        return std::unexpected(DNSApplyError::unrecognizedService(id.raw));
    // The listing may be older than the service's settings: the change starts from what the system holds now,
    // so that an edit made elsewhere meanwhile is kept.
    switch (preferences->refresh(*service)) {
    // Removed between the listing and now: the caller gets the same error as for a service that
    // was never listed.
    case NetworkPreferences::Refresh::gone:
        return std::unexpected(DNSApplyError::unrecognizedService(id.raw));
    case NetworkPreferences::Refresh::failed:
        return std::unexpected(storeFailure(m_store));
    case NetworkPreferences::Refresh::current:
        break;
    }
    // Checked on its own because protocolConfiguration() gives none both for a missing entity and
    // for one without a configuration. Past this point none can only mean the latter, and an empty
    // dictionary is a right start.
    if (!preferences->hasProtocol(*service, NetworkKeys::dnsProtocolType))
        return std::unexpected(storeFailure(m_store));

    // Search domains and whatever else the entity holds stay as they are.
    QVariantMap configuration =
        preferences->protocolConfiguration(*service, NetworkKeys::dnsProtocolType).value_or(QVariantMap());
    // Automatic is stored as the absence of the key, not as an empty list.
    if (servers.isEmpty())
        configuration.remove(NetworkKeys::serverAddresses);
    else
        configuration.insert(NetworkKeys::serverAddresses, servers);
    if (encryption == DnsEncryption::none)
        configuration.remove(NetworkKeys::encryption);
    else
        configuration.insert(NetworkKeys::encryption, encryptionWord(encryption));
    // The key is written or removed on every change, so a shared switch also ends an earlier
    // exclusive one.
    if (reach == Reach::exclusive)
        configuration.insert(NetworkKeys::exclusive, true);
    else
        configuration.remove(NetworkKeys::exclusive);

    // Each step runs only when the one before succeeded, so nothing is committed after a refused
    // configuration and the error text belongs to the step that failed. A failure of apply() comes
    // when the change is already stored.
    if (!preferences->setProtocolConfiguration(*service, NetworkKeys::dnsProtocolType, configuration) ||
        !preferences->commit() || !preferences->apply())
        return std::unexpected(storeFailure(m_store));
    // Taken last, since it also tells whether apply() could make the change active at once.
    return preferences->notice();
}

} // namespace nimbrel
