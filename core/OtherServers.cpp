/*
 * Finds the servers besides the chosen ones that the system's lookups go to, comparing them in the
 * form comparableAddress() gives, and puts connection names to the links they belong to.
 */
#include "core/OtherServers.h"

#include "core/ServerEntry.h"

#include <QSet>

namespace nimbrel::OtherServers {

// The first enabled service on the device gives the name; without one, the target keeps the name
// it had.
QList<LookupTarget> named(QList<LookupTarget> targets, const QList<NetworkServiceInfo> &services)
{
    for (LookupTarget &target : targets) {
        if (target.source != LookupTarget::Source::connection || target.device.isEmpty())
            continue;
        for (const NetworkServiceInfo &service : services) {
            if (service.enabled && service.device == target.device) {
                target.connection = service.name;
                break;
            }
        }
    }
    return targets;
}

Finding find(const QStringList &chosen, const QString &device, const QList<LookupTarget> &targets)
{
    if (chosen.isEmpty())
        return {};
    QSet<QString> wanted;
    for (const QString &server : chosen)
        wanted.insert(ServerEntry::comparableAddress(server));

    Finding finding;
    bool chosenAsked = false;
    for (const LookupTarget &target : targets) {
        // An empty device makes no target the connection's own. Unchosen servers on its own link
        // are not reported.
        const bool own =
            target.source == LookupTarget::Source::connection && !device.isEmpty() && target.device == device;
        LookupTarget other = target;
        other.servers.clear();
        for (const QString &server : target.servers) {
            if (wanted.contains(ServerEntry::comparableAddress(server)))
                chosenAsked = true;
            else if (!own)
                other.servers.append(server);
        }
        if (!other.servers.isEmpty())
            finding.others.append(other);
    }
    // Chosen A with targets listing A and B gives also; with B alone, instead. Without others the
    // kind keeps its default.
    if (!finding.others.isEmpty())
        finding.kind = chosenAsked ? Finding::Kind::also : Finding::Kind::instead;
    return finding;
}

} // namespace nimbrel::OtherServers
