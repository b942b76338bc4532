#include "tests/support/TemporaryPassword.h"

#include <QProcess>
#include <QRandomGenerator>
#include <shadow.h>

namespace nimbrel::test {

namespace {

// Runs chpasswd with one "name:password" line; -e takes the password as the encrypted entry it is.
std::expected<void, QString> chpasswd(const QString &line, bool encrypted)
{
    QProcess process;
    process.start(QStringLiteral("chpasswd"), encrypted ? QStringList{QStringLiteral("-e")} : QStringList{});
    if (!process.waitForStarted())
        return std::unexpected(QStringLiteral("could not start chpasswd: %1").arg(process.errorString()));
    process.write(line.toUtf8() + '\n');
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::unexpected(
            QStringLiteral("chpasswd failed: %1").arg(QString::fromUtf8(process.readAllStandardError()).trimmed()));
    return {};
}

} // namespace

struct TemporaryPassword::Restore
{
    QString account;
    QString entry;

    ~Restore()
    {
        if (const std::expected<void, QString> restored = chpasswd(account + u':' + entry, true); !restored)
            qWarning("could not give %s its former password entry back: %s", qPrintable(account),
                     qPrintable(restored.error()));
    }
};

std::expected<TemporaryPassword, QString> TemporaryPassword::set(const QString &account)
{
    const spwd *shadow = ::getspnam(account.toLocal8Bit().constData());
    if (!shadow)
        return std::unexpected(QStringLiteral("no password entry for %1 (this needs root)").arg(account));
    const QString former = QString::fromLocal8Bit(shadow->sp_pwdp);

    static constexpr char letters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    TemporaryPassword temporary;
    for (int i = 0; i < 24; ++i)
        temporary.m_password.append(
            QChar::fromLatin1(letters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof letters - 1))]));
    if (const std::expected<void, QString> changed = chpasswd(account + u':' + temporary.m_password, false); !changed)
        return std::unexpected(changed.error());
    temporary.m_restore = std::make_shared<Restore>();
    temporary.m_restore->account = account;
    temporary.m_restore->entry = former;
    return temporary;
}

} // namespace nimbrel::test
