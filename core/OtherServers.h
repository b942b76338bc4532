#pragma once

#include "core/LookupTarget.h"
#include "core/NetworkServiceInfo.h"

#include <QList>

// Who else the system asks for a name besides a connection's chosen servers, as pure functions.
namespace nimbrel::OtherServers {

struct Finding
{
    enum class Kind {
        none,   // nothing but the chosen servers is asked (or nothing was chosen)
        also,   // the chosen servers are asked, and the others' too
        instead // none of the chosen servers is asked: only the others
    };

    Kind kind = Kind::none;
    QList<LookupTarget> others; // each with the chosen servers left out, in the resolver's order

    bool operator==(const Finding &) const = default;
};

// The targets with the name of the connection that runs on each one's device, from the active services.
QList<LookupTarget> named(QList<LookupTarget> targets, const QList<NetworkServiceInfo> &services);

// Who else is asked for the connection on `device` whose servers are `chosen`: every target but that device's link,
// with the chosen servers (in any spelling) left out, where servers remain. "instead" when none of the chosen is
// among any target's servers.
Finding find(const QStringList &chosen, const QString &device, const QList<LookupTarget> &targets);

} // namespace nimbrel::OtherServers
