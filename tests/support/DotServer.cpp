/*
 * Builds a throwaway certificate authority and server certificate with openssl, writes an unbound
 * configuration that points at them, and runs unbound on it. All files go into one temporary
 * folder owned by the object, and each step reads files the step before it left there, so the
 * order is fixed. Every step hands its error text upwards and the first failure ends the start.
 * Afterwards the server's log lines are the only source for what it was asked.
 */
#include "tests/support/DotServer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace nimbrel::test {

namespace {

// Runs openssl with these arguments in the folder, waiting at most 20 s; the error holds its output.
std::expected<void, QString> openssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // openssl reports its errors on standard error; merged, they end up in the text that readAll()
    // puts into the failure message below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted())
        return std::unexpected(
            QStringLiteral("could not start openssl (package openssl): %1").arg(process.errorString()));
    // With its input closed, an openssl that wants to read something meets the end of the input
    // instead of waiting for the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(20000)) {
        // The second wait lets the killed process end before the QProcess object is destroyed.
        process.kill();
        process.waitForFinished();
        return std::unexpected(QStringLiteral("openssl %1 did not finish within 20 s").arg(arguments.join(u' ')));
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::unexpected(
            QStringLiteral("openssl %1 failed: %2").arg(arguments.join(u' '), QString::fromUtf8(process.readAll())));
    return {};
}

// NewOnly makes an existing file an error instead of overwriting it. A short write counts as
// failure, and the flush brings out a write error here, while it can still be reported, before
// another program reads the file.
std::expected<void, QString> writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(contents) != contents.size() ||
        !file.flush())
        return std::unexpected(QStringLiteral("could not write %1: %2").arg(path, file.errorString()));
    return {};
}

// A P-256 certificate authority (ca.pem, ca.key) and a server certificate it signed (server.pem, server.key) for
// the name and the address, valid for two days.
std::expected<void, QString> makeCertificates(const QString &folder, const QString &address, const QString &tlsName)
{
    // Shared by both requests, so the authority and the server each get a fresh key of the same
    // kind. Without -nodes openssl would ask for a passphrase to encrypt the key, and nobody is
    // there to type one.
    const QStringList newKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};
    if (auto made = openssl(
            folder,
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey +
                QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                            QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                            QStringLiteral("-subj"), QStringLiteral("/CN=Nimbrel test CA"), QStringLiteral("-addext"),
                            QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                            QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
        !made)
        return made;
    if (auto made = openssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-new")} + newKey +
                                        QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                                    QStringLiteral("-out"), QStringLiteral("server.csr"),
                                                    QStringLiteral("-subj"), QStringLiteral("/CN=") + tlsName});
        !made)
        return made;
    const QByteArray extensions = QStringLiteral("basicConstraints=CA:FALSE\n"
                                                 "subjectAltName=DNS:%1,IP:%2\n"
                                                 "extendedKeyUsage=serverAuth\n")
                                      .arg(tlsName, address)
                                      .toUtf8();
    if (auto written = writeFile(folder + QStringLiteral("/server.ext"), extensions); !written)
        return written;
    // Signing comes last because it needs ca.pem, ca.key, server.csr and server.ext. The bare file
    // names work because openssl() runs in the folder. The fixed serial number is enough, as each
    // new authority signs just this one certificate.
    return openssl(folder,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-set_serial"), QStringLiteral("2"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), QStringLiteral("server.ext"), QStringLiteral("-out"),
                    QStringLiteral("server.pem")});
}

// unbound's settings: no chroot, no change of user, logging to its standard error, every query logged, and only
// local answers (the root zone is static, so it never asks anyone).
QByteArray unboundConfig(const QString &folder, const QString &address, DotServer::Plain plain)
{
    // A colon occurs in every IPv6 address and in no IPv4 one. Only the family of the address is
    // switched on: fd00::1 gives do-ip4 "no" and do-ip6 "yes".
    const bool ipv6 = address.contains(u':');
    QString config =
        QStringLiteral("server:\n"
                       "  username: \"\"\n"
                       "  chroot: \"\"\n"
                       "  directory: \"%1\"\n"
                       "  pidfile: \"\"\n"
                       "  use-syslog: no\n"
                       "  logfile: \"\"\n"
                       "  verbosity: 1\n"
                       "  log-queries: yes\n"
                       "  num-threads: 1\n"
                       "  do-ip4: %2\n"
                       "  do-ip6: %3\n"
                       "  do-udp: yes\n"
                       "  do-tcp: yes\n"
                       "  interface: %4@853\n"
                       "  tls-port: 853\n"
                       "  tls-service-key: \"%1/server.key\"\n"
                       "  tls-service-pem: \"%1/server.pem\"\n"
                       "  access-control: 0.0.0.0/0 allow\n"
                       "  access-control: ::/0 allow\n"
                       "  module-config: \"iterator\"\n"
                       "  local-zone: \".\" static\n"
                       "  local-data: \"%5. 60 IN A %6\"\n")
            .arg(folder, ipv6 ? QStringLiteral("no") : QStringLiteral("yes"),
                 ipv6 ? QStringLiteral("yes") : QStringLiteral("no"), address,
                 QString::fromLatin1(DotServer::answeredName), QString::fromLatin1(DotServer::answeredAddress));
    // This line belongs to the "server:" section, so it has to be added before "remote-control:"
    // opens the next one.
    if (plain == DotServer::Plain::yes)
        config += QStringLiteral("  interface: %1@53\n").arg(address);
    config += QStringLiteral("remote-control:\n  control-enable: no\n");
    return config.toUtf8();
}

} // namespace

std::expected<std::unique_ptr<DotServer>, QString> DotServer::start(const QString &address, const QString &tlsName,
                                                                    Plain plain)
{
    // The server object owns the folder from here on, so an early return also removes whatever was
    // already made. Its process member is declared after the folder and therefore destroyed first:
    // unbound goes before the files it uses.
    std::unique_ptr<DotServer> server(new DotServer);
    if (!server->m_folder.isValid())
        return std::unexpected(
            QStringLiteral("could not make a temporary folder: %1").arg(server->m_folder.errorString()));
    const QString folder = server->m_folder.path();
    if (auto made = makeCertificates(folder, address, tlsName); !made)
        return std::unexpected(made.error());
    const QString config = folder + QStringLiteral("/unbound.conf");
    if (auto written = writeFile(config, unboundConfig(folder, address, plain)); !written)
        return std::unexpected(written.error());
    // It binds every interface and loads its key before it logs the start of service.
    if (auto started = server->m_process.start(
            QStringLiteral("unbound"), {QStringLiteral("-d"), QStringLiteral("-p"), QStringLiteral("-c"), config},
            QStringLiteral("start of service"), QStringLiteral("unbound (package unbound)"));
        !started)
        return std::unexpected(started.error());
    return server;
}

// The path is good only while this object lives, because the temporary folder is deleted with it.
QString DotServer::caFile() const
{
    return m_folder.filePath(QStringLiteral("ca.pem"));
}

// The pattern skips the client's address, captures the name up to its final dot, and wants a
// record type and class at the end of the line. Trimming removes a trailing line break or space
// that would spoil the match at the end; other log lines do not match and are passed over.
QStringList DotServer::askedNames()
{
    // "[1700000000] unbound[12:0] info: 10.87.1.10 answered.nimbrel.test. A IN"
    static const QRegularExpression query(QStringLiteral(R"(\binfo: \S+ (\S+)\. \S+ IN$)"));
    QStringList names;
    for (const QString &line : m_process.lines()) {
        const QRegularExpressionMatch match = query.match(line.trimmed());
        if (match.hasMatch())
            names.append(match.captured(1));
    }
    return names;
}

QStringList DotServer::log()
{
    return m_process.lines();
}

} // namespace nimbrel::test
