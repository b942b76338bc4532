/*
 * Takes a file's stamp from one stat call, so that its fields belong to the same file.
 */
#include "core/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace nimbrel {

std::optional<FileStamp> FileStamp::of(const QString &path, Link link)
{
    struct stat status
    {};
    const QByteArray name = QFile::encodeName(path);
    // For a link whose target is gone, stat() fails and gives nullopt, while lstat() still
    // describes the link.
    if ((link == Link::followed ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return std::nullopt;
#ifdef Q_OS_MACOS
    const timespec &modified = status.st_mtimespec;
    const timespec &changed = status.st_ctimespec;
#else
    const timespec &modified = status.st_mtim;
    const timespec &changed = status.st_ctim;
#endif
    constexpr qint64 nsPerSecond = 1'000'000'000;
    // The seconds are widened to 64 bits before multiplying: 5 s and 7 ns become 5000000007.
    return FileStamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                     qint64(modified.tv_sec) * nsPerSecond + modified.tv_nsec,
                     qint64(changed.tv_sec) * nsPerSecond + changed.tv_nsec};
}

} // namespace nimbrel
