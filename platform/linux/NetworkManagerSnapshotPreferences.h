#pragma once

#include "core/NetworkPreferences.h"
#include "platform/linux/NetworkManagerSnapshot.h"

#include <map>

namespace nimbrel {

class NetworkManagerStore;

// A read-only view of the profiles of one snapshot. Several views may share the snapshot; a refreshed profile is
// read from NetworkManager itself and kept by this view alone.
class NetworkManagerSnapshotPreferences : public NetworkPreferences
{
public:
    NetworkManagerSnapshotPreferences(NetworkManagerStore &store,
                                      std::shared_ptr<const NetworkManagerSnapshot> snapshot);

    std::optional<qsizetype> serviceCount() const override;
    std::optional<QString> serviceID(qsizetype service) const override;
    std::optional<QString> name(qsizetype service) const override;
    std::optional<QString> interfaceType(qsizetype service) const override;
    std::optional<QString> device(qsizetype service) const override;
    bool isEnabled(qsizetype service) const override;
    Refresh refresh(qsizetype service) override;

    bool hasProtocol(qsizetype service, const QString &protocolType) const override;
    std::optional<QVariantMap> protocolConfiguration(qsizetype service, const QString &protocolType) const override;
    // A snapshot is for reading: these fail.
    bool setProtocolConfiguration(qsizetype service, const QString &protocolType,
                                  const QVariantMap &configuration) override;
    bool commit() override;
    bool apply() override;
    DNSApplyNotice notice() const override { return {}; }

private:
    const NetworkManagerSnapshot::Profile &listed(qsizetype service) const;
    // The profile as refresh() read it; none when it was not refreshed.
    NMConnection *refreshed(qsizetype service) const;
    // The whole profile, refreshed or from the snapshot; none, with the failure recorded, when it cannot be read.
    NMConnection *profile(qsizetype service) const;
    bool failReadOnly();

    NetworkManagerStore &m_store;
    std::shared_ptr<const NetworkManagerSnapshot> m_snapshot;
    std::map<qsizetype, GObjectPtr<NMConnection>> m_fresh; // refreshed profiles' settings, by service
};

} // namespace nimbrel
