#include "tests/support/UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbrel::test {

namespace {

constexpr QFileDevice::Permissions everyoneReadsAndRuns =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

} // namespace

std::expected<UnprivilegedUser, QString> UnprivilegedUser::prepare()
{
    if (!getpwnam(name)) {
        const int created = QProcess::execute(QStringLiteral("useradd"),
                                              {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                               QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                               QString::fromLatin1(name)});
        if (!getpwnam(name))
            return std::unexpected(QStringLiteral("could not create the user %1 (useradd returned %2); this test "
                                                  "needs root")
                                       .arg(QString::fromLatin1(name))
                                       .arg(created));
    }
    const passwd *account = getpwnam(name);
    UnprivilegedUser user;
    user.m_uid = account->pw_uid;
    user.m_gid = account->pw_gid;
    // /tmp and not TMPDIR: the account must be able to reach it whatever the caller's TMPDIR is.
    user.m_folder = std::make_shared<QTemporaryDir>(QStringLiteral("/tmp/nimbrel-test-XXXXXX"));
    if (!user.m_folder->isValid())
        return std::unexpected(
            QStringLiteral("could not create a folder in /tmp: %1").arg(user.m_folder->errorString()));
    if (!QFile::setPermissions(user.folder(), everyoneReadsAndRuns))
        return std::unexpected(QStringLiteral("could not open %1 to other users").arg(user.folder()));
    return user;
}

std::expected<QString, QString> UnprivilegedUser::stage(const QString &program) const
{
    return stage(program, QFileInfo(program).path());
}

std::expected<QString, QString> UnprivilegedUser::stage(const QString &program, const QString &root) const
{
    const QString relative = QDir(root).relativeFilePath(program);
    if (relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return std::unexpected(QStringLiteral("%1 is not inside %2").arg(program, root));
    const QString copy = QDir(folder()).filePath(relative);
    // Folders on the way stay open to everyone (mode 755), like folder() itself.
    if (!QDir().mkpath(QFileInfo(copy).path()))
        return std::unexpected(QStringLiteral("could not create the folder of %1").arg(copy));
    for (QString step = QFileInfo(copy).path(); step != folder() && step.startsWith(folder());
         step = QFileInfo(step).path()) {
        if (::chmod(QFile::encodeName(step).constData(), 0755) != 0)
            return std::unexpected(QStringLiteral("could not open %1 to everyone: %2").arg(step, strerror(errno)));
    }
    QFile::remove(copy);
    if (!QFile::copy(program, copy))
        return std::unexpected(QStringLiteral("could not copy %1 to %2").arg(program, copy));
    if (!QFile::setPermissions(copy, everyoneReadsAndRuns))
        return std::unexpected(QStringLiteral("could not make %1 executable for everyone").arg(copy));
    return copy;
}

std::expected<QString, QString> UnprivilegedUser::ownedFolder(const QString &relativePath) const
{
    const QString path = QDir(folder()).filePath(relativePath);
    if (!QDir().mkpath(path))
        return std::unexpected(QStringLiteral("could not create %1").arg(path));
    // Every folder from folder() down to path becomes the account's, so that it can reach and use it.
    for (QString step = path; step != folder() && step.startsWith(folder()); step = QFileInfo(step).path()) {
        if (const std::expected<void, QString> given = give(step); !given)
            return std::unexpected(given.error());
        if (::chmod(QFile::encodeName(step).constData(), 0700) != 0)
            return std::unexpected(QStringLiteral("could not close %1 to others: %2").arg(step, strerror(errno)));
    }
    return path;
}

std::expected<void, QString> UnprivilegedUser::give(const QString &path) const
{
    if (::chown(QFile::encodeName(path).constData(), m_uid, m_gid) != 0)
        return std::unexpected(
            QStringLiteral("could not give %1 to %2: %3").arg(path, QString::fromLatin1(name), strerror(errno)));
    return {};
}

QStringList UnprivilegedUser::command(const QString &program, const QStringList &arguments) const
{
    return QStringList{QStringLiteral("setpriv"),
                       QStringLiteral("--reuid=%1").arg(m_uid),
                       QStringLiteral("--regid=%1").arg(m_gid),
                       QStringLiteral("--init-groups"),
                       QStringLiteral("--"),
                       program} +
           arguments;
}

} // namespace nimbrel::test
