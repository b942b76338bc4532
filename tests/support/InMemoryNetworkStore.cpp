/*
 * Stands in for a system's network settings, with the services held in a list. Opening preferences
 * hands out a view with its own copy of that list; edits stay in the view until commit() carries
 * them back, and apply() then merely counts. Before these steps the scripted failures are
 * consulted, and a failing step leaves its text as the store's last error. A view keeps a
 * reference to the store, so the store must outlive it.
 */
#include "tests/support/InMemoryNetworkStore.h"

#include "core/NetworkKeys.h"

namespace nimbrel::test {

namespace {

// No servers gives a map without the key, not a key with an empty list; setServers() keeps to the
// same form.
QVariantMap withServers(const QStringList &servers)
{
    QVariantMap configuration;
    if (!servers.isEmpty())
        configuration.insert(NetworkKeys::serverAddresses, servers);
    return configuration;
}

} // namespace

// One opened view: a copy of the services, committed back to the store by identifier.
class InMemoryPreferences : public NetworkPreferences
{
public:
    InMemoryPreferences(InMemoryNetworkStore &store, QList<InMemoryService> services, bool listable, bool writable)
        : m_store(store), m_services(std::move(services)), m_listable(listable), m_writable(writable)
    {}

    // Null says that the services cannot be listed, which is different from a count of zero.
    std::optional<qsizetype> serviceCount() const override
    {
        if (!m_listable)
            return std::nullopt;
        return m_services.size();
    }
    std::optional<QString> serviceID(qsizetype service) const override { return m_services.at(service).id; }
    std::optional<QString> name(qsizetype service) const override { return m_services.at(service).name; }
    std::optional<QString> interfaceType(qsizetype service) const override
    {
        return m_services.at(service).interfaceType;
    }
    std::optional<QString> device(qsizetype service) const override { return m_services.at(service).device; }
    bool isEnabled(qsizetype service) const override { return m_services.at(service).enabled; }

    Refresh refresh(qsizetype service) override
    {
        if (m_store.fail(m_store.failures.refresh))
            return Refresh::failed;
        const InMemoryService *stored = m_store.service(ServiceID(m_services.at(service).id.value_or(QString())));
        if (!stored)
            return Refresh::gone;
        // Replaces the whole copy, so an uncommitted configuration of this service in the view is
        // lost.
        m_services[service] = *stored;
        return Refresh::current;
    }

    // A missing protocol sets the last error even without a scripted failure. The method can be
    // const because it changes the store behind the reference, not the view.
    bool hasProtocol(qsizetype service, const QString &protocolType) const override
    {
        if (protocolType == NetworkKeys::dnsProtocolType && m_services.at(service).hasDNSProtocol)
            return true;
        m_store.m_lastError = m_store.failures.text;
        return false;
    }
    std::optional<QVariantMap> protocolConfiguration(qsizetype service, const QString &protocolType) const override
    {
        if (!hasProtocol(service, protocolType))
            return std::nullopt;
        return m_services.at(service).dnsConfiguration;
    }
    bool setProtocolConfiguration(qsizetype service, const QString &protocolType,
                                  const QVariantMap &configuration) override
    {
        // The order decides what is recorded: a read-only view is turned down before the last
        // error is touched, while a missing protocol or a scripted failure sets it.
        if (!m_writable || !hasProtocol(service, protocolType) || m_store.fail(m_store.failures.setConfiguration))
            return false;
        m_services[service].dnsConfiguration = configuration;
        // Each index is noted once, so two edits of one service before a commit make one recorded
        // write, holding the later configuration.
        if (!m_changed.contains(service))
            m_changed.append(service);
        return true;
    }

    bool commit() override
    {
        if (!m_writable || m_store.fail(m_store.failures.commit))
            return false;
        m_store.commitFrom(m_services, m_changed);
        m_committed = true;
        return true;
    }
    bool apply() override
    {
        // Applying needs an earlier successful commit through this same view; a commit through
        // another view does not count.
        if (!m_writable || !m_committed || m_store.fail(m_store.failures.apply))
            return false;
        ++m_store.m_applies;
        return true;
    }
    DNSApplyNotice notice() const override { return m_store.notice; }

private:
    InMemoryNetworkStore &m_store;
    QList<InMemoryService> m_services;
    QList<qsizetype> m_changed;
    bool m_listable;
    bool m_writable;
    bool m_committed = false;
};

// The values are given by position, so they must follow the order of the fields in
// InMemoryService.
InMemoryService InMemoryService::from(const NetworkServiceInfo &info, const QStringList &servers)
{
    return InMemoryService{info.id.raw,  info.name, info.interfaceType,  info.device,
                           info.enabled, true,      withServers(servers)};
}

ServiceID InMemoryNetworkStore::addService(const NetworkServiceInfo &info, const QStringList &servers)
{
    m_services.append(InMemoryService::from(info, servers));
    return info.id;
}

void InMemoryNetworkStore::addService(const InMemoryService &service)
{
    m_services.append(service);
}

// Views already open keep their copy of the service and learn of the removal only through
// refresh(), which then returns gone.
bool InMemoryNetworkStore::removeService(const ServiceID &id)
{
    for (qsizetype i = 0; i < m_services.size(); ++i) {
        if (m_services.at(i).id == id.raw) {
            m_services.removeAt(i);
            return true;
        }
    }
    return false;
}

// Changes the store directly, as if another program had done it: no write is recorded, and open
// views see it only after a refresh. Other keys of the configuration are kept, and an unknown
// identifier changes nothing.
void InMemoryNetworkStore::setServers(const ServiceID &id, const QStringList &servers)
{
    for (InMemoryService &service : m_services) {
        if (service.id == id.raw) {
            QVariantMap configuration = service.dnsConfiguration.value_or(QVariantMap());
            if (servers.isEmpty())
                configuration.remove(NetworkKeys::serverAddresses);
            else
                configuration.insert(NetworkKeys::serverAddresses, servers);
            service.dnsConfiguration = configuration;
            return;
        }
    }
}

// The pointer leads into the store's own list, so use it before services are added or removed.
const InMemoryService *InMemoryNetworkStore::service(const ServiceID &id) const
{
    for (const InMemoryService &service : m_services) {
        if (service.id == id.raw)
            return &service;
    }
    return nullptr;
}

// An unknown service, one without a configuration and one without servers all give an empty list.
QStringList InMemoryNetworkStore::servers(const ServiceID &id) const
{
    return dnsConfiguration(id).value_or(QVariantMap()).value(NetworkKeys::serverAddresses).toStringList();
}

std::optional<QVariantMap> InMemoryNetworkStore::dnsConfiguration(const ServiceID &id) const
{
    const InMemoryService *found = service(id);
    if (!found)
        return std::nullopt;
    return found->dnsConfiguration;
}

std::unique_ptr<NetworkPreferences> InMemoryNetworkStore::openPreferences(const QString &name)
{
    Q_UNUSED(name);
    if (fail(failures.readOnlyOpen))
        return nullptr;
    return open(false);
}

std::unique_ptr<NetworkPreferences> InMemoryNetworkStore::openPreferences(const QString &name,
                                                                          AuthorizationRef authorization)
{
    Q_UNUSED(name);
    // Noted before the scripted failure is tested, so a refused opening shows up here too.
    m_authorizationsUsed.append(authorization);
    if (fail(failures.writableOpen))
        return nullptr;
    return open(true);
}

std::unique_ptr<NetworkPreferences> InMemoryNetworkStore::open(bool writable)
{
    if (fail(reach != Availability::available))
        return nullptr;
    // Counts only openings that succeed. A missing current set does not prevent one: the view is
    // still made, but its serviceCount() stays null for its whole life.
    ++m_opens;
    const bool listable = !fail(failures.noCurrentSet);
    return std::make_unique<InMemoryPreferences>(*this, m_services, listable, writable);
}

// Returns its argument, so callers can use it inside a condition. When nothing fails, the previous
// error text stays.
bool InMemoryNetworkStore::fail(bool scripted)
{
    if (scripted)
        m_lastError = failures.text;
    return scripted;
}

// Services are matched by identifier because positions may have shifted since the view was opened:
// after the first service is removed, the view's index 1 is the store's index 0. Only the DNS
// configuration is copied, so other changes made to the stored service meanwhile survive.
void InMemoryNetworkStore::commitFrom(const QList<InMemoryService> &services, const QList<qsizetype> &changed)
{
    for (qsizetype index : changed) {
        const InMemoryService &source = services.at(index);
        for (InMemoryService &target : m_services) {
            if (target.id == source.id) {
                target.dnsConfiguration = source.dnsConfiguration;
                break;
            }
        }
        m_writes.append(InMemoryWrite{source.id.value_or(QString()), source.dnsConfiguration.value_or(QVariantMap())});
    }
}

} // namespace nimbrel::test
