/*
 * Picks the folder by asking the file system about each candidate, the session's first and then
 * one in the temporary folder. Both must pass checkPrivate, and failures come back as text rather
 * than exceptions.
 */
#include "application/tray/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbrel::RuntimeFolder {

std::expected<void, QString> checkPrivate(const QString &path)
{
    struct stat status = {};
    // lstat describes a link itself rather than its target, without which the link test below
    // could never match.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::unexpected(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISLNK(status.st_mode))
        return std::unexpected(QStringLiteral("%1 is a symbolic link").arg(path));
    if (!S_ISDIR(status.st_mode))
        return std::unexpected(QStringLiteral("%1 is not a folder").arg(path));
    if (status.st_uid != ::geteuid())
        return std::unexpected(QStringLiteral("%1 belongs to another user").arg(path));
    // Any group or other bit fails: 0750 & 077 leaves 050, while 0700 & 077 leaves 0.
    if ((status.st_mode & 077) != 0)
        return std::unexpected(QStringLiteral("other users may enter %1").arg(path));
    return {};
}

std::expected<QString, QString> choose(const QString &xdgRuntimeDir, const QString &temporaryFolder)
{
    // An empty value is not an absolute path either, so it falls through; the reason a folder
    // failed is dropped here.
    if (QDir::isAbsolutePath(xdgRuntimeDir) && checkPrivate(xdgRuntimeDir))
        return xdgRuntimeDir;
    const QString own = QDir(temporaryFolder).filePath(QStringLiteral("nimbrel-%1").arg(::geteuid()));
    // Made here or found: either way it must pass the same check, as another user may have made it first.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(
            QStringLiteral("could not create %1: %2").arg(own, QString::fromLocal8Bit(std::strerror(errno))));
    if (const auto isPrivate = checkPrivate(own); !isPrivate)
        return std::unexpected(isPrivate.error());
    return own;
}

} // namespace nimbrel::RuntimeFolder
