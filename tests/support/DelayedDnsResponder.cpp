/*
 * Turns each address and its delays into one command-line argument for a Python DNS server, runs
 * that server as a child process, and gets the received questions back by filtering the process's
 * output lines.
 */
#include "tests/support/DelayedDnsResponder.h"

namespace nimbrel::test {

std::expected<std::unique_ptr<DelayedDnsResponder>, QString>
DelayedDnsResponder::start(const QList<Listener> &listeners)
{
    std::unique_ptr<DelayedDnsResponder> responder(new DelayedDnsResponder);
    QStringList arguments{QStringLiteral(NIMBREL_SOURCE_DIR "/tests/support/delayed-dns-responder.py")};
    for (const Listener &listener : listeners) {
        QStringList delays;
        for (const int delay : listener.delays)
            delays.append(QString::number(delay));
        arguments.append(listener.address + u'=' + delays.join(u','));
    }
    // Debian's interpreter by its path: the module comes with the package, not with any other Python on the PATH.
    if (const auto started =
            responder->m_process.start(QStringLiteral("/usr/bin/python3"), arguments, QStringLiteral("ready\n"),
                                       QStringLiteral("the delayed DNS responder (python3-dnslib)"));
        !started)
        return std::unexpected(started.error());
    return responder;
}

QStringList DelayedDnsResponder::queries()
{
    QStringList found;
    for (const QString &line : m_process.lines()) {
        if (line.startsWith(QLatin1String("query ")))
            found.append(line);
    }
    return found;
}

} // namespace nimbrel::test
