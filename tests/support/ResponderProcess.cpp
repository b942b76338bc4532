/*
 * Starts a server process and collects its output until a ready text shows that it can be used.
 * start(), and later lines(), append to the same buffer, so the startup output stays readable.
 */
#include "tests/support/ResponderProcess.h"

#include <QDeadlineTimer>

namespace nimbrel::test {

ResponderProcess::~ResponderProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

std::expected<void, QString> ResponderProcess::start(const QString &program, const QStringList &arguments,
                                                     const QString &ready, const QString &name)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted())
        return std::unexpected(QStringLiteral("could not start %1: %2").arg(name, m_process.errorString()));
    const QDeadlineTimer deadline(10000);
    // Searches all the output so far, so a ready text split between reads is found. The 100 ms
    // waits let an early exit or the deadline be noticed soon.
    while (!m_output.contains(ready)) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return std::unexpected(QStringLiteral("%1 did not start: %2").arg(name, m_output));
        m_process.waitForReadyRead(100);
        m_output += QString::fromUtf8(m_process.readAll());
    }
    return {};
}

QStringList ResponderProcess::lines()
{
    m_output += QString::fromUtf8(m_process.readAll());
    // Output ending in a newline gives a last empty entry: "a\n" becomes "a" and "".
    return m_output.split(u'\n');
}

} // namespace nimbrel::test
