/*
 * Runs dnsmasq as a child process with all its settings on the command line, and learns what it
 * was asked by searching its log output. queries() goes through the lines afresh at each call and
 * lookups() counts over that result. The namespace check at the end stands apart from the
 * responder and uses only an environment variable and two stat calls.
 */
#include "tests/support/DnsResponder.h"

#include <QFile>
#include <sys/stat.h>

namespace nimbrel::test {

std::expected<std::unique_ptr<DnsResponder>, QString> DnsResponder::start(const QStringList &addresses)
{
    std::unique_ptr<DnsResponder> responder(new DnsResponder);
    // The empty configuration file, --no-resolv and --no-hosts keep this computer's own DNS
    // settings and host names out of the answers. The log goes to standard error, where both the
    // start message and the questions appear.
    QStringList arguments{QStringLiteral("--keep-in-foreground"),
                          QStringLiteral("--conf-file=/dev/null"),
                          QStringLiteral("--pid-file="),
                          QStringLiteral("--no-resolv"),
                          QStringLiteral("--no-hosts"),
                          QStringLiteral("--bind-dynamic"),
                          QStringLiteral("--port=53"),
                          QStringLiteral("--cache-size=0"),
                          QStringLiteral("--local=/test/"),
                          QStringLiteral("--address=/%1/10.87.9.9").arg(QString::fromLatin1(answeredName)),
                          QStringLiteral("--log-queries"),
                          QStringLiteral("--log-facility=-")};
    for (const QString &address : addresses)
        arguments.append(QStringLiteral("--listen-address=") + address);
    // It reads its settings and binds every address before it logs that it started.
    if (const auto started =
            responder->m_process.start(QStringLiteral("dnsmasq"), arguments, QStringLiteral("started, version"),
                                       QStringLiteral("dnsmasq (package dnsmasq-base)"));
        !started)
        return std::unexpected(started.error());
    return responder;
}

QStringList DnsResponder::queries()
{
    QStringList found;
    for (const QString &line : m_process.lines()) {
        const qsizetype at = line.indexOf(QLatin1String("query["));
        if (at >= 0)
            found.append(line.mid(at));
    }
    return found;
}

qsizetype DnsResponder::lookups()
{
    // The bracket before the name and " from " after it pin the whole name, so a longer name
    // ending in it does not count. Each record type is its own question: one lookup that asks for
    // A and AAAA counts as two.
    const QString asked = QStringLiteral("] %1 from ").arg(QString::fromLatin1(answeredName));
    return std::ranges::count_if(queries(), [&asked](const QString &query) { return query.contains(asked); });
}

std::expected<void, QString> insideSandboxNetwork()
{
    const QString name = qEnvironmentVariable("NIMBREL_SANDBOX_NETNS");
    if (name.isEmpty())
        return std::unexpected(QStringLiteral("NIMBREL_SANDBOX_NETNS is not set: run this under "
                                              "`scripts/nm-sandbox exec --netns --`"));
    struct stat own
    {};
    struct stat sandbox
    {};
    const QByteArray path = QFile::encodeName(QStringLiteral("/run/netns/") + name);
    if (::stat("/proc/self/ns/net", &own) != 0 || ::stat(path.constData(), &sandbox) != 0)
        return std::unexpected(
            QStringLiteral("cannot compare this process's network namespace with %1").arg(QString::fromUtf8(path)));
    // Device and inode together identify a namespace, so both must match; stat follows the /proc
    // link to the namespace itself.
    if (own.st_dev != sandbox.st_dev || own.st_ino != sandbox.st_ino)
        return std::unexpected(QStringLiteral("this process runs outside the sandbox's network namespace %1: run it "
                                              "under `scripts/nm-sandbox exec --netns --`")
                                   .arg(name));
    return {};
}

} // namespace nimbrel::test
