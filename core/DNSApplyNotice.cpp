#include "core/DNSApplyNotice.h"

#include "core/ServerEntry.h"

#include <QSet>

namespace nimbrel {

QStringList DNSApplyNotice::written(const QStringList &asked) const
{
    QSet<QString> notWritten;
    for (const LeftOut &family : leftOut) {
        for (const QString &server : family.servers)
            notWritten.insert(ServerEntry::comparable(server));
    }
    QStringList servers;
    for (const QString &server : ServerEntry::withoutRepeats(asked)) {
        if (!notWritten.contains(ServerEntry::comparable(server)))
            servers.append(server);
    }
    return servers;
}

} // namespace nimbrel
