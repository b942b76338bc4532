#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <expected>

namespace nimbrel::test {

// The process of a server that a test starts: its output (standard output and error together) is kept for the test
// to read, and it is stopped when this object goes (SIGTERM, then SIGKILL after 5 s).
class ResponderProcess
{
public:
    ResponderProcess() = default;
    ~ResponderProcess();
    ResponderProcess(const ResponderProcess &) = delete;
    ResponderProcess &operator=(const ResponderProcess &) = delete;

    // Starts the program and waits, up to 10 s, until its output holds `ready`. `name` names it in the error, which
    // says why it could not start or holds what it printed.
    std::expected<void, QString> start(const QString &program, const QStringList &arguments, const QString &ready,
                                       const QString &name);

    // Its output so far, as lines.
    QStringList lines();

private:
    QProcess m_process;
    QString m_output;
};

} // namespace nimbrel::test
