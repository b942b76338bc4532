#pragma once

#include "core/NetworkStore.h"
#include "platform/linux/GObjectPtr.h"

#include <NetworkManager.h>
#include <QElapsedTimer>

namespace nimbrel {

// NetworkManager as the network configuration store: its connection profiles are the services, read from one
// long-lived client whose objects follow NetworkManager's change signals. The client connects on the first
// open. Use the store on the main thread only: the client's updates arrive through the thread's GLib main
// context, which Qt's event loop runs, so a change shows in reads once the event loop has run.
class NetworkManagerStore : public NetworkStore
{
public:
    NetworkManagerStore();
    ~NetworkManagerStore() override;
    NetworkManagerStore(const NetworkManagerStore &) = delete;
    NetworkManagerStore &operator=(const NetworkManagerStore &) = delete;

    std::unique_ptr<NetworkPreferences> openPreferences(const QString &name) override;
    std::unique_ptr<NetworkPreferences> openPreferences(const QString &name, AuthorizationRef authorization) override;
    QString lastErrorText() const override { return m_lastError; }
    // Connects the client first when it has none yet.
    Availability availability() override;

    // The views record their failures here.
    void setLastError(QString text) { m_lastError = std::move(text); }

private:
    std::unique_ptr<NetworkPreferences> open(bool writable);
    // Makes the client when there is none; false, with the failure recorded, when that does not work.
    bool connect();

    static constexpr qint64 retryAfterTimeoutMs = 10000;
    Availability m_connectFailure = Availability::notRunning;
    QElapsedTimer m_lastConnectTry;

    GObjectPtr<NMClient> m_client;
    QString m_lastError;
};

} // namespace nimbrel
