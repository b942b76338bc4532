#pragma once

#include "core/NetworkStore.h"
#include "platform/linux/DecodedProfiles.h"
#include "platform/linux/GObjectPtr.h"
#include "platform/linux/NetworkManagerSnapshot.h"
#include "platform/linux/ProfileReadAhead.h"

#include <NetworkManager.h>
#include <QElapsedTimer>
#include <optional>

namespace nimbrel {

// NetworkManager as the network configuration store: its connection profiles are the services. Writable views
// work through one long-lived client whose objects follow NetworkManager's change signals; it connects on the
// first open that needs it. Use the store on the main thread only: the client's updates arrive through the
// thread's GLib main context, which Qt's event loop runs, so a change shows in the client once that has run.
class NetworkManagerStore : public NetworkStore
{
public:
    // Where read-only views read from.
    enum class Reads {
        // The client: a read asks NetworkManager nothing, and follows its changes. For a process that stays.
        client,
        // One snapshot of the profiles, taken at the first read and again at the first read after a writable
        // open; no client unless a view writes. For a process that reads once and ends, where making the client
        // costs more than the reads it saves.
        snapshot
    };

    explicit NetworkManagerStore(Reads reads = Reads::client);
    ~NetworkManagerStore() override;
    NetworkManagerStore(const NetworkManagerStore &) = delete;
    NetworkManagerStore &operator=(const NetworkManagerStore &) = delete;

    std::unique_ptr<NetworkPreferences> openPreferences(const QString &name) override;
    std::unique_ptr<NetworkPreferences> openPreferences(const QString &name, AuthorizationRef authorization) override;
    QString lastErrorText() const override { return m_lastError; }
    // Connects the client first when it has none yet.
    Availability availability() override;
    // With the client: moves on with every signal NetworkManager sends and every change the client makes known,
    // and at every call for a while after one, since libnm fetches a changed profile's settings only after the
    // signal. Without a client (snapshot reads, or none yet): another count at every call.
    quint64 changeCount() override;
    // Whether NetworkManager hands DNS to systemd-resolved, the one resolver that carries out a connection's DNS
    // over TLS. Asked of the client where there is one, else of NetworkManager within NetworkManagerCall::timeoutMs,
    // once.
    bool supportsEncryption() override;

    // Asks NetworkManager for the profile's settings at once, when the client knows the profile.
    std::unique_ptr<ReadAhead> readAhead(const QString &serviceID) override;

    // The views record their failures here.
    void setLastError(QString text) { m_lastError = std::move(text); }
    // The profile at the path as read ahead of this write, when that read still stands; none with the error when it
    // failed; none without one when the write must read the profile itself.
    GObjectPtr<NMConnection> takeReadAhead(const char *path, GErrorPtr &error);
    // The state of the activation at the path as asked with the read ahead of the profile at the path, once; none
    // when it was not.
    std::optional<ProfileReadAhead::ActivationState> takeReadAheadState(const char *path, const char *activationPath);
    // A read ahead that ends.
    void forgetReadAhead(const ProfileReadAhead *readAhead);
    // Asks NetworkManager for the profile at the path, within NetworkManagerCall::timeoutMs; none, with the error,
    // when that fails. Shared with the store's decoded answers: read it, change a copy.
    GObjectPtr<NMConnection> readProfile(GDBusConnection *bus, const char *path, GErrorPtr &error);
    // The profile in a GetSettings answer, as readProfile() makes it.
    GObjectPtr<NMConnection> decodeProfile(GVariant *reply, const char *path, GErrorPtr &error);
    // ProfileDNS::withServers() of a profile, as settings for Update2 (DecodedProfiles::withServers).
    std::expected<DecodedProfiles::Change, QString> withServers(NMConnection *profile, const QStringList &servers,
                                                                std::optional<int> exclusive, DnsEncryption encryption)
    {
        return m_decoded.withServers(profile, servers, exclusive, encryption);
    }

private:
    std::unique_ptr<NetworkPreferences> open(bool writable);
    // Takes the snapshot when there is none; false, with the failure recorded, when that does not work.
    bool takeSnapshot();
    // Makes the client when there is none; false, with the failure recorded, when that does not work.
    bool connect();
    // Counts, from now on, what NetworkManager and the client make known.
    void follow();
    void watch(NMRemoteConnection *connection);
    void stopFollowing();
    void changed();
    static void signalled(GDBusConnection *, const char *, const char *, const char *, const char *, GVariant *,
                          gpointer self);
    static void connectionAdded(NMClient *, NMRemoteConnection *connection, gpointer self);
    static void connectionRemoved(NMClient *, NMRemoteConnection *connection, gpointer self);
    static void notified(GObject *, GParamSpec *, gpointer self);
    static void profileChanged(NMConnection *, gpointer self);

    static constexpr qint64 retryAfterTimeoutMs = 10000;
    // How long after a change the client may still be taking it in.
    static constexpr qint64 settleMs = 1000;
    Availability m_connectFailure = Availability::notRunning;
    QElapsedTimer m_lastConnectTry;

    Reads m_reads;
    GObjectPtr<NMClient> m_client;
    guint m_subscription = 0;
    quint64 m_changes = 0;
    QElapsedTimer m_lastChange; // invalid before the first change
    std::shared_ptr<const NetworkManagerSnapshot> m_snapshot;
    std::optional<QString> m_snapshotDnsMode; // NetworkManager's DNS mode, once read without a client
    QString m_lastError;
    ProfileReadAhead *m_readAhead = nullptr; // the one of the write under way; owned by the write
    DecodedProfiles m_decoded;
};

} // namespace nimbrel
