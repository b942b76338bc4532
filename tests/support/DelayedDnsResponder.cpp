#include "tests/support/DelayedDnsResponder.h"

#include <QDeadlineTimer>

namespace nimbrel::test {

std::expected<std::unique_ptr<DelayedDnsResponder>, QString>
DelayedDnsResponder::start(const QList<Listener> &listeners)
{
    std::unique_ptr<DelayedDnsResponder> responder(new DelayedDnsResponder);
    // Debian's interpreter by its path: the module comes with the package, not with any other Python on the PATH.
    QStringList arguments{QStringLiteral(NIMBREL_SOURCE_DIR "/tests/support/delayed-dns-responder.py")};
    for (const Listener &listener : listeners) {
        QStringList delays;
        for (const int delay : listener.delays)
            delays.append(QString::number(delay));
        arguments.append(listener.address + u'=' + delays.join(u','));
    }
    responder->m_process.setProcessChannelMode(QProcess::MergedChannels);
    responder->m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!responder->m_process.waitForStarted())
        return std::unexpected(QStringLiteral("could not start /usr/bin/python3: ") +
                               responder->m_process.errorString());
    const QDeadlineTimer deadline(10000);
    while (!responder->m_log.startsWith(QLatin1String("ready\n"))) {
        if (responder->m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return std::unexpected(QStringLiteral("the delayed DNS responder did not start (is python3-dnslib "
                                                  "installed?): ") +
                                   responder->m_log);
        responder->m_process.waitForReadyRead(100);
        responder->m_log += QString::fromUtf8(responder->m_process.readAll());
    }
    return responder;
}

DelayedDnsResponder::~DelayedDnsResponder()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QStringList DelayedDnsResponder::queries()
{
    m_log += QString::fromUtf8(m_process.readAll());
    QStringList found;
    for (const QString &line : m_log.split(u'\n')) {
        if (line.startsWith(QLatin1String("query ")))
            found.append(line);
    }
    return found;
}

} // namespace nimbrel::test
