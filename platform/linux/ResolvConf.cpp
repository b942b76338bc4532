#include "platform/linux/ResolvConf.h"

namespace nimbrel::ResolvConf {

QStringList nameservers(const QByteArray &contents)
{
    QStringList servers;
    for (QByteArray line : contents.split('\n')) {
        for (const char comment : {'#', ';'}) {
            if (const qsizetype at = line.indexOf(comment); at >= 0)
                line.truncate(at);
        }
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words.first() == "nameserver")
            servers.append(QString::fromUtf8(words.at(1)));
    }
    return servers;
}

bool pointsAtResolved(const QStringList &nameservers)
{
    return nameservers.contains(QLatin1String(resolvedStub));
}

} // namespace nimbrel::ResolvConf
