/*
 * Answers reads from a shared snapshot, overlaid with the profiles this view has read again. A
 * service is an index into the snapshot's profile list, so its number stays the same for the life
 * of the view. refresh() puts a newly read profile into m_fresh, and from then on the ID, name,
 * type and protocol settings come from there, while the device and the active state still come
 * from the snapshot. Writes fail and leave their reason in the store's last error.
 */
#include "platform/linux/NetworkManagerSnapshotPreferences.h"

#include "core/NetworkKeys.h"
#include "platform/linux/NetworkManagerCall.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/ProfileDNS.h"

#include <QCoreApplication>

namespace nimbrel {

NetworkManagerSnapshotPreferences::NetworkManagerSnapshotPreferences(
    NetworkManagerStore &store, std::shared_ptr<const NetworkManagerSnapshot> snapshot)
    : m_store(store), m_snapshot(std::move(snapshot))
{}

std::optional<qsizetype> NetworkManagerSnapshotPreferences::serviceCount() const
{
    return qsizetype(m_snapshot->profiles().size());
}

const NetworkManagerSnapshot::Profile &NetworkManagerSnapshotPreferences::listed(qsizetype service) const
{
    // The index is checked: at() throws std::out_of_range from the count upwards, and for a
    // negative service too, since -1 becomes the largest size_t.
    return m_snapshot->profiles().at(size_t(service));
}

NMConnection *NetworkManagerSnapshotPreferences::refreshed(qsizetype service) const
{
    const auto fresh = m_fresh.find(service);
    // The pointer is borrowed from m_fresh; a later refresh of the same service replaces the entry
    // and drops the reference held here.
    return fresh != m_fresh.end() ? fresh->second.get() : nullptr;
}

std::optional<QString> NetworkManagerSnapshotPreferences::serviceID(qsizetype service) const
{
    if (NMConnection *fresh = refreshed(service))
        return ProfileDNS::text(nm_connection_get_uuid(fresh));
    return listed(service).uuid();
}

std::optional<QString> NetworkManagerSnapshotPreferences::name(qsizetype service) const
{
    if (NMConnection *fresh = refreshed(service))
        return ProfileDNS::text(nm_connection_get_id(fresh));
    return listed(service).name();
}

std::optional<QString> NetworkManagerSnapshotPreferences::interfaceType(qsizetype service) const
{
    NMConnection *fresh = refreshed(service);
    // Once refreshed, a profile without a type gives none; the snapshot's type does not step in.
    const std::optional<QString> type =
        fresh ? ProfileDNS::text(nm_connection_get_connection_type(fresh)) : listed(service).type();
    if (!type)
        return std::nullopt;
    return ProfileDNS::interfaceType(type->toUtf8().constData());
}

std::optional<QString> NetworkManagerSnapshotPreferences::device(qsizetype service) const
{
    const QString device = listed(service).device();
    if (device.isEmpty())
        return std::nullopt;
    return device;
}

bool NetworkManagerSnapshotPreferences::isEnabled(qsizetype service) const
{
    return listed(service).isActive();
}

NetworkPreferences::Refresh NetworkManagerSnapshotPreferences::refresh(qsizetype service)
{
    GErrorPtr error;
    const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out()));
    GObjectPtr<NMConnection> fresh;
    if (bus)
        fresh = NetworkManagerCall::readProfile(bus.get(), listed(service).path().constData(), error);
    // Reached with no bus as well as with a failed read; both leave their reason in the same
    // error. An earlier refreshed copy stays in use, as m_fresh is changed only on success.
    if (!fresh) {
        if (NetworkManagerCall::isGone(error))
            return Refresh::gone;
        m_store.setLastError(NetworkManagerCall::failureText(error));
        return Refresh::failed;
    }
    m_fresh.insert_or_assign(service, std::move(fresh));
    return Refresh::current;
}

NMConnection *NetworkManagerSnapshotPreferences::profile(qsizetype service) const
{
    if (NMConnection *fresh = refreshed(service))
        return fresh;
    const std::expected<NMConnection *, QString> settings = listed(service).settings();
    if (!settings) {
        // The snapshot's profile remembers a failed parse, so each later call records the same
        // reason again without parsing anew.
        m_store.setLastError(settings.error());
        return nullptr;
    }
    return *settings;
}

bool NetworkManagerSnapshotPreferences::hasProtocol(qsizetype service, const QString &protocolType) const
{
    NMConnection *settings = profile(service);
    // profile() has already recorded why, so the text below must not replace it.
    if (!settings)
        return false;
    if (protocolType == NetworkKeys::dnsProtocolType && ProfileDNS::hasDNS(settings))
        return true;
    m_store.setLastError(
        QCoreApplication::translate("nimbrel::NetworkManagerPreferences", "This connection has no IP settings."));
    return false;
}

std::optional<QVariantMap> NetworkManagerSnapshotPreferences::protocolConfiguration(qsizetype service,
                                                                                    const QString &protocolType) const
{
    if (!hasProtocol(service, protocolType))
        return std::nullopt;
    // profile() cannot be null here: hasProtocol() has just obtained it, and the refreshed or
    // parsed profile is kept.
    return ProfileDNS::configuration(profile(service));
}

bool NetworkManagerSnapshotPreferences::setProtocolConfiguration(qsizetype, const QString &, const QVariantMap &)
{
    return failReadOnly();
}

bool NetworkManagerSnapshotPreferences::commit()
{
    return failReadOnly();
}

bool NetworkManagerSnapshotPreferences::apply()
{
    return failReadOnly();
}

bool NetworkManagerSnapshotPreferences::failReadOnly()
{
    // The translation context is that of NetworkManagerPreferences, so the text is looked up under
    // that class's name, not this one's.
    m_store.setLastError(QCoreApplication::translate("nimbrel::NetworkManagerPreferences",
                                                     "The configuration was opened for reading only."));
    return false;
}

} // namespace nimbrel
