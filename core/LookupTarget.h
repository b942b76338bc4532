#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace nimbrel {

// Servers the system sends a name without a routing domain to, and whose they are: one network link's (and so the
// connection running on it), NetworkManager's global DNS configuration, or the resolver's own.
struct LookupTarget
{
    enum class Source {
        connection, // the servers of the connection on `device`
        globalDns,  // NetworkManager's global DNS configuration, which overrides every connection
        resolver    // the resolver's own: systemd-resolved's global servers, or resolv.conf lines of no connection
    };

    Source source = Source::connection;
    QString device;     // the link's interface; empty for the other sources
    QString connection; // the name of the connection on the device, where known
    QStringList servers;

    bool operator==(const LookupTarget &) const = default;
};

} // namespace nimbrel

Q_DECLARE_METATYPE(nimbrel::LookupTarget)
