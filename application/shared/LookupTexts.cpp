/*
 * Puts a finding about other DNS servers into one sentence. othersSentence names every target
 * through targetName, joins the names with listed, and lets the finding's kind choose between
 * "also" and "instead".
 */
#include "application/shared/LookupTexts.h"

#include <QCoreApplication>

namespace nimbrel::LookupTexts {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::LookupTexts", text);
}

// "A", "A and B", "A, B and C".
QString listed(const QStringList &items)
{
    // value(0) gives an empty string for an empty list, where first() or last() must not be
    // called.
    if (items.size() <= 1)
        return items.value(0);
    // For A, B and C the first two are joined to "A, B", and the last is added after "and".
    return tr("%1 and %2").arg(items.first(items.size() - 1).join(QStringLiteral(", ")), items.last());
}

} // namespace

QString targetName(const LookupTarget &target)
{
    const QString servers = target.servers.join(QStringLiteral(", "));
    switch (target.source) {
    case LookupTarget::Source::globalDns:
        return tr("NetworkManager\u2019s global DNS (%1)").arg(servers);
    case LookupTarget::Source::resolver:
        return tr("the resolver\u2019s own servers (%1)").arg(servers);
    case LookupTarget::Source::connection:
        // A connection's servers are named below by the best that is known: its name, else its
        // device, else the bare server list.
        break;
    }
    if (!target.connection.isEmpty())
        return tr("%1 (%2)").arg(target.connection, servers);
    if (!target.device.isEmpty())
        return tr("the connection on %1 (%2)").arg(target.device, servers);
    return servers;
}

QString othersSentence(const OtherServers::Finding &finding)
{
    QStringList names;
    for (const LookupTarget &target : finding.others)
        names.append(targetName(target));
    switch (finding.kind) {
    case OtherServers::Finding::Kind::none:
        break;
    case OtherServers::Finding::Kind::also:
        return tr("Lookups also go to %1.").arg(listed(names));
    case OtherServers::Finding::Kind::instead:
        return tr("Lookups go to %1 instead.").arg(listed(names));
    }
    // Reached for Kind::none, whatever the list of others holds.
    return {};
}

} // namespace nimbrel::LookupTexts
