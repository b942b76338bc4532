#pragma once

#include "core/NetworkPreferences.h"
#include "platform/linux/GObjectPtr.h"

#include <NetworkManager.h>
#include <QList>
#include <map>
#include <vector>

namespace nimbrel {

class ConcurrentCalls;
class NetworkManagerStore;

// The profiles that one NetworkManager client knows at the moment of opening. A refreshed profile is read from
// NetworkManager itself. A change is kept here as a changed copy of the profile until commit() saves it to disk;
// apply() then reapplies each saved profile that is active to its device, without taking the connection down.
class NetworkManagerPreferences : public NetworkPreferences
{
public:
    NetworkManagerPreferences(NetworkManagerStore &store, NMClient *client, bool writable);

    std::optional<qsizetype> serviceCount() const override;
    std::optional<QString> serviceID(qsizetype service) const override;
    std::optional<QString> name(qsizetype service) const override;
    std::optional<QString> interfaceType(qsizetype service) const override;
    std::optional<QString> device(qsizetype service) const override;
    bool isEnabled(qsizetype service) const override;
    // Asks NetworkManager for the profile's settings (the client's copy may lag behind an edit made elsewhere).
    Refresh refresh(qsizetype service) override;

    bool hasProtocol(qsizetype service, const QString &protocolType) const override;
    std::optional<QVariantMap> protocolConfiguration(qsizetype service, const QString &protocolType) const override;
    bool setProtocolConfiguration(qsizetype service, const QString &protocolType,
                                  const QVariantMap &configuration) override;

    bool commit() override;
    // A VPN (which NetworkManager cannot reapply) and a profile that is still connecting keep the saved change
    // for their next connect; one that finishes connecting within a short wait is reapplied.
    bool apply() override;
    DNSApplyNotice notice() const override { return m_notice; }

    // Asks NetworkManager for the state of the activation at the path; the call's number.
    static size_t askState(ConcurrentCalls &calls, const char *activationPath);
    // The state in NetworkManager's answer to the call; deactivated when the activation is gone, none when there is
    // no answer.
    static std::optional<NMActiveConnectionState> stateOf(const ConcurrentCalls &calls, size_t call);

private:
    struct Change
    {
        qsizetype service = 0;
        GVariantPtr settings; // the changed profile's, as Update2 takes them
    };

    NMConnection *profile(qsizetype service) const;
    NMActiveConnection *activation(qsizetype service) const;
    bool fail(QString text);
    // The DNS priorities NetworkManager weighs the other active connections' families with.
    QList<int> othersPriorities(qsizetype service) const;
    // Reapplies the saved profile to the devices the activation runs on.
    bool reapply(NMActiveConnection *active);
    // The activation's state once it has left activating, or after the wait; asked of NetworkManager itself.
    NMActiveConnectionState settledState(qsizetype service, NMActiveConnection *active);
    // How old, at most, an activation's state asked with the read ahead or the save may be for apply() to go by it.
    static constexpr qint64 stateAgeLimitUs = 500'000;

    NetworkManagerStore &m_store;
    GObjectPtr<NMClient> m_client;
    std::vector<NMRemoteConnection *> m_profiles;
    std::vector<NMActiveConnection *> m_activations;
    std::vector<GObjectPtr<GObject>> m_held;               // writable views only
    std::map<qsizetype, GObjectPtr<NMConnection>> m_fresh; // refreshed profiles' settings, by service
    std::vector<Change> m_changes;
    QList<qsizetype> m_committed;
    std::map<qsizetype, std::optional<NMActiveConnectionState>>
        m_states; // as asked with the read ahead or the save, by committed service
    DNSApplyNotice m_notice;
    bool m_writable;
};

} // namespace nimbrel
