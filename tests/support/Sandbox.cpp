/*
 * Drives the NetworkManager sandbox through its script and nmcli, each run as a child process that
 * is waited for. attach() comes first: it copies the sandbox's variables into this process's
 * environment, which later children inherit, and remembers the rules folder that setPolkitResult()
 * writes to. Failures come back as texts holding what the command printed.
 */
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace nimbrel::test {

namespace {

struct Output
{
    bool ok = false;
    QString out;
    QString err;
};

// Blocks until the program ends or the timeout, 2 minutes by default, has it killed. A crash or a
// nonzero exit code leaves ok false but keeps the output for the caller's error text.
Output execute(const QString &program, const QStringList &arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {false, {}, QStringLiteral("could not start %1: %2").arg(program, process.errorString())};
    // A program that reads its standard input sees the end at once instead of waiting for the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {false, {}, QStringLiteral("%1 %2 did not finish").arg(program, arguments.join(u' '))};
    }
    Output output{process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                  QString::fromUtf8(process.readAllStandardOutput()),
                  QString::fromUtf8(process.readAllStandardError())};
    // Drops one final newline, so a single printed value can be compared directly; further blank
    // lines stay.
    if (output.out.endsWith(u'\n'))
        output.out.chop(1);
    return output;
}

} // namespace

QString Sandbox::scriptPath()
{
    return QStringLiteral(NIMBREL_SOURCE_DIR "/scripts/nm-sandbox");
}

std::expected<Sandbox, QString> Sandbox::attach()
{
    const Output env = execute(scriptPath(), {QStringLiteral("env")});
    if (!env.ok)
        return std::unexpected(
            QStringLiteral("The NetworkManager sandbox does not run (%1). Start it as root with: %2 start%3")
                .arg(env.err.trimmed(), scriptPath(),
                     qEnvironmentVariableIsSet("NIMBREL_SANDBOX_DIR")
                         ? QStringLiteral(" (with NIMBREL_SANDBOX_DIR=%1)")
                               .arg(qEnvironmentVariable("NIMBREL_SANDBOX_DIR"))
                         : QString()));
    Sandbox sandbox;
    for (const QString &line : env.out.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without a name before the equals sign, and export lines, which carry no
        // assignment of their own to keep.
        if (equals <= 0 || line.startsWith(QLatin1String("export")))
            continue;
        const QString key = line.left(equals);
        // Splits at the first equals sign, as a bus address holds more of them: "A=b=c" gives the
        // key A and the value "b=c".
        const QString value = line.mid(equals + 1);
        // Changes the whole test process, so attach() has to run before the first connection to
        // the system bus is made.
        qputenv(key.toUtf8().constData(), value.toUtf8());
        if (key == QLatin1String("DBUS_SYSTEM_BUS_ADDRESS"))
            sandbox.m_busAddress = value;
        else if (key == QLatin1String("NIMBREL_SANDBOX_DIR"))
            sandbox.m_directory = value;
        else if (key == QLatin1String("NIMBREL_SANDBOX_POLKIT_RULES"))
            sandbox.m_polkitRules = value;
    }
    if (sandbox.m_busAddress.isEmpty())
        return std::unexpected(QStringLiteral("%1 env printed no DBUS_SYSTEM_BUS_ADDRESS").arg(scriptPath()));
    // The sandbox's directory is the one the script reported, also for later calls.
    qputenv("NIMBREL_SANDBOX_DIR", sandbox.m_directory.toUtf8());
    return sandbox;
}

std::expected<void, QString> Sandbox::run(const QStringList &arguments) const
{
    const Output output = execute(scriptPath(), arguments);
    // Keeps the last 2000 characters of the standard output, where a long run tells how it ended.
    if (!output.ok)
        return std::unexpected(
            QStringLiteral("nm-sandbox %1 failed: %2%3").arg(arguments.join(u' '), output.err, output.out.right(2000)));
    return {};
}

std::expected<void, QString> Sandbox::setPolkitResult(const QString &fileName, const QString &action,
                                                      const QString &user, const QString &result,
                                                      const QString &administrator) const
{
    // Opening truncates, so a second call with the same file name replaces the earlier rule.
    QFile rules(m_polkitRules + u'/' + fileName);
    if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::unexpected(QStringLiteral("cannot write %1: %2").arg(rules.fileName(), rules.errorString()));
    // The result is the name of a polkit.Result member: YES yields "return polkit.Result.YES;".
    // For another action or user the function returns nothing, which leaves the decision to other
    // rules.
    rules.write(QStringLiteral(R"js(// Written by a test; deleted when it ends.
polkit.addRule(function(action, subject) {
    if (action.id == "%1" && subject.user == "%2")
        return polkit.Result.%3;
});
)js")
                    .arg(action, user, result)
                    .toUtf8());
    // Names whose password polkit asks for when the result demands an administrator; without it,
    // the existing administrator rules apply.
    if (!administrator.isEmpty()) {
        rules.write(QStringLiteral(R"js(polkit.addAdminRule(function(action, subject) {
    if (subject.user == "%1")
        return ["unix-user:%2"];
});
)js")
                        .arg(user, administrator)
                        .toUtf8());
    }
    // Closing flushes the text, so the reload at the end finds the complete file.
    rules.close();
    // polkitd reads only rules files that others cannot write.
    if (!rules.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther))
        return std::unexpected(QStringLiteral("cannot set the mode of %1").arg(rules.fileName()));
    return run({QStringLiteral("reload-polkit")});
}

std::expected<QString, QString> Sandbox::nmcli(const QStringList &arguments) const
{
    // Talks to the sandbox's NetworkManager through the bus address that attach() put into the
    // environment.
    const Output output = execute(QStringLiteral("nmcli"), arguments);
    if (!output.ok)
        return std::unexpected(QStringLiteral("nmcli %1: %2").arg(arguments.join(u' '), output.err.trimmed()));
    return output.out;
}

} // namespace nimbrel::test
