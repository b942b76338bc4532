#pragma once

#include "core/DNSApplyNotice.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace nimbrel {

// One opened view of the system's network configuration: the services of the current set and their protocol
// configurations, as they were when it was opened. Changes made through it stay in it until commit() stores
// them and apply() makes the stored change active. Services are addressed by their position in the listing,
// 0 <= service < *serviceCount(). Failures leave their text in NetworkStore::lastErrorText().
class NetworkPreferences
{
public:
    virtual ~NetworkPreferences() = default;

    // How many services the current set lists; none when there is no current set or it cannot be listed.
    virtual std::optional<qsizetype> serviceCount() const = 0;

    virtual std::optional<QString> serviceID(qsizetype service) const = 0;
    virtual std::optional<QString> name(qsizetype service) const = 0;
    // Of the service's interface; none when there is no interface or it gives none.
    virtual std::optional<QString> interfaceType(qsizetype service) const = 0;
    virtual std::optional<QString> device(qsizetype service) const = 0;
    virtual bool isEnabled(qsizetype service) const = 0;

    // What refresh() found.
    enum class Refresh { current, gone, failed };
    // Reads the service afresh from the system, so that a change starts from its state of this moment rather
    // than of the opening: later reads of its protocol configurations give that state. A read the store made ahead
    // of the write (NetworkStore::readAhead) counts as afresh while the service did not change after it. gone: the
    // service was
    // removed since the opening; failed: it could not be read (text in NetworkStore::lastErrorText()).
    virtual Refresh refresh(qsizetype service) = 0;

    // Whether the service has an entity of the protocol type, such as NetworkKeys::dnsProtocolType.
    virtual bool hasProtocol(qsizetype service, const QString &protocolType) const = 0;
    // The entity's configuration dictionary; none when there is no entity or it has no configuration.
    virtual std::optional<QVariantMap> protocolConfiguration(qsizetype service, const QString &protocolType) const = 0;
    virtual bool setProtocolConfiguration(qsizetype service, const QString &protocolType,
                                          const QVariantMap &configuration) = 0;

    virtual bool commit() = 0;
    virtual bool apply() = 0;
    // What the user should know about the changes this view made: servers that setProtocolConfiguration() left
    // out, and whether apply() could make the change active at once.
    virtual DNSApplyNotice notice() const = 0;
};

} // namespace nimbrel
