#pragma once

#include "core/GlobalDns.h"
#include "platform/linux/GObjectPtr.h"

#include <QObject>
#include <optional>

namespace nimbrel {

// NetworkManager's GlobalDnsConfiguration (a{sv}: "searches" as, "options" as, "domains" a{sv} whose "*" entry
// holds the servers for every name) over its D-Bus interface, and its DnsManager's Mode, which tells whether the
// configuration reaches the resolver: only where NetworkManager writes resolv.conf itself ("default") or hands DNS
// to its own dnsmasq. Nothing is asked before the first state(). A follower then keeps what it read and takes
// NetworkManager's change signals on this thread's GLib main context (which Qt's event loop runs), reading again
// only after NetworkManager restarted; a one-time reader asks at its first state() only.
class NetworkManagerGlobalDns final : public QObject, public GlobalDns
{
    Q_OBJECT

public:
    enum class Reads { follow, once };

    explicit NetworkManagerGlobalDns(Reads reads = Reads::follow, QObject *parent = nullptr);
    ~NetworkManagerGlobalDns() override;

    State state() override;
    bool reachesResolver() override;
    std::expected<void, DNSApplyError> write(const QStringList &servers, AuthorizationRef authorization) override;

    // The state in a GlobalDnsConfiguration value (a{sv}); servers beyond maxServers are left out.
    static GlobalDnsState parse(GVariant *configuration);
    // The GlobalDnsConfiguration value for these servers (a{sv}, floating): empty for none.
    static GVariant *configuration(const QStringList &servers);
    static constexpr qsizetype maxServers = 64;

Q_SIGNALS:
    // The global configuration or the DNS mode changed (as a follower learns it).
    void changed();

private:
    // Reads both properties now, within NetworkManager's call timeout; follows from then on where it should.
    void read();
    void follow();
    static void propertiesChanged(GDBusConnection *, const char *, const char *path, const char *, const char *,
                                  GVariant *parameters, gpointer self);
    static void ownerChanged(GDBusConnection *, const char *, const char *, const char *, const char *, GVariant *,
                             gpointer self);

    Reads m_reads;
    GObjectPtr<GDBusConnection> m_bus;
    std::vector<guint> m_subscriptions;
    bool m_current = false; // whether m_state and m_mode hold what NetworkManager last said
    State m_state = std::unexpected(QString());
    QString m_mode;
    // Learnt from a refusal: NetworkManager's configuration files set the configuration now in force.
    bool m_refusedAsConfigured = false;
};

} // namespace nimbrel
