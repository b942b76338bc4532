#pragma once

#include "core/NetworkServiceInfo.h"
#include "core/NetworkStore.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace nimbrel::test {

class InMemoryPreferences;

// One service as the in-memory store keeps it. Absent fields model a service the system lists without them.
struct InMemoryService
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> interfaceType;
    std::optional<QString> device;
    bool enabled = true;
    bool hasDNSProtocol = true;
    std::optional<QVariantMap> dnsConfiguration; // none: the DNS entity has no configuration

    // A listed service with these fields; its DNS configuration holds the servers, or nothing when empty.
    static InMemoryService from(const NetworkServiceInfo &info, const QStringList &servers = {});
};

// One committed change of a service's DNS configuration.
struct InMemoryWrite
{
    QString serviceID;
    QVariantMap dnsConfiguration;
    bool operator==(const InMemoryWrite &) const = default;
};

// A network configuration store held in memory, for tests. Each opened view works on a copy of the services
// and commits its changes back by service identifier. Failures can be scripted per step.
class InMemoryNetworkStore : public NetworkStore
{
public:
    InMemoryNetworkStore() = default;

    // Adds a service at the end of the listing; returns its identifier.
    ServiceID addService(const NetworkServiceInfo &info, const QStringList &servers = {});
    void addService(const InMemoryService &service);
    // Removes the first service with this identifier; false when there is none.
    bool removeService(const ServiceID &id);
    // Changes a service's manual servers without a write being counted, as someone outside would.
    void setServers(const ServiceID &id, const QStringList &servers);

    QList<InMemoryService> &storedServices() { return m_services; }
    const InMemoryService *service(const ServiceID &id) const;
    // The servers as stored under ServerAddresses; empty when the service or the key is missing.
    QStringList servers(const ServiceID &id) const;
    std::optional<QVariantMap> dnsConfiguration(const ServiceID &id) const;

    // Every committed change, in order; applies counts successful apply steps.
    const QList<InMemoryWrite> &writes() const { return m_writes; }
    int applies() const { return m_applies; }
    int opens() const { return m_opens; }
    // The authorizations that writable views were opened with, in order.
    const QList<AuthorizationRef> &authorizationsUsed() const { return m_authorizationsUsed; }

    // Scripted failures: each set text becomes lastErrorText() when its step fails; so it does when a write
    // finds a service without a DNS entity.
    struct Failures
    {
        bool readOnlyOpen = false;
        bool writableOpen = false;
        bool noCurrentSet = false;
        bool refresh = false;
        bool setConfiguration = false;
        bool commit = false;
        bool apply = false;
        QString text = QStringLiteral("The configuration store failed.");
    };
    Failures failures;
    // What every view's notice() says.
    DNSApplyNotice notice;
    // What availability() answers; any other answer than available also fails every open with failures.text.
    Availability reach = Availability::available;
    Availability availability() override { return reach; }
    // What supportsEncryption() answers, and how often it was asked.
    bool encrypts = true;
    int encryptionQueries = 0;
    bool supportsEncryption() override
    {
        ++encryptionQueries;
        return encrypts;
    }

    std::unique_ptr<NetworkPreferences> openPreferences(const QString &name) override;
    std::unique_ptr<NetworkPreferences> openPreferences(const QString &name, AuthorizationRef authorization) override;
    QString lastErrorText() const override { return m_lastError; }
    // Its contents are changed from outside without a word: every count is another.
    quint64 changeCount() override { return ++m_changeCount; }

private:
    friend class InMemoryPreferences;

    std::unique_ptr<NetworkPreferences> open(bool writable);
    quint64 m_changeCount = 0;
    bool fail(bool scripted);
    void commitFrom(const QList<InMemoryService> &services, const QList<qsizetype> &changed);

    QList<InMemoryService> m_services;
    QList<InMemoryWrite> m_writes;
    QList<AuthorizationRef> m_authorizationsUsed;
    QString m_lastError;
    int m_applies = 0;
    int m_opens = 0;
};

} // namespace nimbrel::test
