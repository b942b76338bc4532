#include "core/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nimbrel::RegularFile {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::RegularFile", text);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

int openRetrying(const char *path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Closes the descriptor when it goes.
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes now; false when the close reported an error (a write that did not reach the file).
    bool close()
    {
        const int closing = std::exchange(fd, -1);
        return ::close(closing) == 0;
    }
};

// What stands at a path that is not a regular file, in words.
QString kindText(mode_t mode)
{
    if (S_ISLNK(mode))
        return tr("a symbolic link");
    if (S_ISDIR(mode))
        return tr("a folder");
    if (S_ISFIFO(mode))
        return tr("a named pipe (FIFO)");
    if (S_ISSOCK(mode))
        return tr("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("a device");
    return tr("something other than a file");
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t count = ::write(fd, data, static_cast<size_t>(left));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += count;
        left -= count;
    }
    return true;
}

// Makes a rename in the folder durable: until the folder itself reaches the disk, a power cut can bring back
// the old file even though the new one was flushed under its temporary name.
std::expected<void, int> syncFolder(const QString &folder)
{
    const Descriptor directory(openRetrying(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.fd < 0)
        return std::unexpected(errno);
    if (::fsync(directory.fd) != 0)
        return std::unexpected(errno);
    return {};
}

// Gives the open file these permission bits (else it keeps 0666 less the umask) and these bytes, and flushes it
// to the disk; false with errno set when any of that failed.
bool fill(int fd, const QByteArray &bytes, std::optional<mode_t> mode)
{
    return (!mode || ::fchmod(fd, *mode) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
}

QString randomSuffix()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return suffix;
}

// Draws names from the prefix until `make` (which returns 0, or the error number) makes something at one that was
// free; EEXIST says a name was taken. A hundred taken names in a row mean something else is wrong.
std::expected<QByteArray, int> atFreeName(const QString &prefix, const std::function<int(const QByteArray &)> &make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = nativePath(prefix + randomSuffix());
        const int error = make(name);
        if (error == 0)
            return name;
        if (error != EEXIST)
            return std::unexpected(error);
    }
    return std::unexpected(EEXIST);
}

QString refusal(const QString &path, mode_t mode)
{
    //: %1 is a path, %2 what is there, such as "a symbolic link"
    return tr("Could not open \"%1\" for writing: it is %2, not a regular file; nothing was written")
        .arg(path, kindText(mode));
}

// Nothing, or a regular file (whose permission bits are kept), may stand at the path; anything else is refused.
std::expected<std::optional<mode_t>, QString> replaceableAt(const QString &path)
{
    struct stat status
    {};
    if (::lstat(nativePath(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return std::unexpected(tr("Could not open \"%1\" for writing: %2").arg(path, systemText(errno)));
    }
    if (!S_ISREG(status.st_mode))
        return std::unexpected(refusal(path, status.st_mode));
    return status.st_mode & 0777;
}

} // namespace

std::expected<QByteArray, ReadFailure> read(const QString &path, qint64 maxBytes, Links links)
{
    using Kind = ReadFailure::Kind;
    const QByteArray native = nativePath(path);
    auto failure = [](int error) {
        if (error == ENOENT || error == ENOTDIR)
            return ReadFailure{Kind::missing, systemText(error)};
        return ReadFailure{Kind::failed, systemText(error)};
    };
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device can do things.
    struct stat status
    {};
    if (::lstat(native.constData(), &status) != 0)
        return std::unexpected(failure(errno));
    const bool following = links == Links::followed && S_ISLNK(status.st_mode);
    if (following && ::stat(native.constData(), &status) != 0) {
        const int error = errno;
        // The link is there: one that leads nowhere is named, not taken for a missing file.
        if (error == ENOENT || error == ENOTDIR)
            return std::unexpected(ReadFailure{Kind::notRegular, tr("a symbolic link to nothing")});
        return std::unexpected(ReadFailure{Kind::failed, systemText(error)});
    }
    auto notRegular = [following](mode_t mode) {
        //: %1 is what the link leads to, such as "a folder"
        return ReadFailure{Kind::notRegular,
                           following ? tr("a symbolic link to %1").arg(kindText(mode)) : kindText(mode)};
    };
    if (!S_ISREG(status.st_mode))
        return std::unexpected(notRegular(status.st_mode));
    // In case something else took its place meanwhile: no link is followed unless asked, and nothing waits.
    const int noFollow = links == Links::followed ? 0 : O_NOFOLLOW;
    const Descriptor file(openRetrying(native.constData(), O_RDONLY | noFollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
        return std::unexpected(failure(errno));
    if (::fstat(file.fd, &status) != 0)
        return std::unexpected(failure(errno));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(notRegular(status.st_mode));
    if (status.st_size > maxBytes)
        return std::unexpected(ReadFailure{Kind::tooLarge, systemText(EFBIG)});

    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count > 0) {
            // Counted as it is read, so that a file that grows meanwhile is caught too.
            if (bytes.size() + count > maxBytes)
                return std::unexpected(ReadFailure{Kind::tooLarge, systemText(EFBIG)});
            bytes.append(buffer, count);
        } else if (count == 0) {
            return bytes;
        } else if (errno != EINTR) {
            return std::unexpected(failure(errno));
        }
    }
}

std::expected<void, QString> replace(const QString &path, const QByteArray &bytes)
{
    const auto existing = replaceableAt(path);
    if (!existing)
        return std::unexpected(existing.error());

    const QFileInfo target(path);
    const QString folder = target.path();
    const QString prefix = QDir(folder).filePath(temporaryPrefix(target.fileName()));
    const QByteArray nativeTarget = nativePath(path);
    auto noTemporary = [&path](int error) {
        return std::unexpected(
            tr("Could not replace \"%1\": no temporary file could be made beside it: %2").arg(path, systemText(error)));
    };
    auto flushedFolder = [&folder]() -> std::expected<void, QString> {
        if (const auto synced = syncFolder(folder); !synced) {
            return std::unexpected(
                tr("Could not write the folder \"%1\" to the disk: %2").arg(folder, systemText(synced.error())));
        }
        return {};
    };

    // Where the system makes one, the bytes go to a file without a name, which a save killed before it is named
    // leaves nowhere; else to a file with a temporary name from the start.
    int fd = -1;
#ifdef O_TMPFILE
    fd = openRetrying(nativePath(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    const bool unnamed = fd >= 0;
    QByteArray temporary; // the file's name until it is renamed to the path
    if (!unnamed) {
        const auto created = atFreeName(prefix, [&fd](const QByteArray &name) {
            fd = openRetrying(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            return fd < 0 ? errno : 0;
        });
        if (!created)
            return noTemporary(created.error());
        temporary = *created;
    }
    Descriptor file(fd);
    auto writeFailure = [&](int error) {
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return std::unexpected(tr("Could not write \"%1\": %2").arg(path, systemText(error)));
    };
    if (!fill(file.fd, bytes, *existing))
        return writeFailure(errno);

    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd);
        auto link = [&self](const QByteArray &name) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        };
        // With nothing at the path, the file gets its name at once: linkat() never replaces what came meanwhile.
        if (!*existing && link(nativeTarget) == 0)
            return flushedFolder();
        const auto linked = atFreeName(prefix, link);
        if (!linked)
            return noTemporary(linked.error());
        temporary = *linked;
    }
    if (!file.close())
        return writeFailure(errno);

    // What was found at first may have been replaced since. rename() never follows a link at the new name, so
    // even a link put there after this check would be replaced, not written through.
    if (const auto stillReplaceable = replaceableAt(path); !stillReplaceable) {
        ::unlink(temporary.constData());
        return std::unexpected(stillReplaceable.error());
    }
    if (::rename(temporary.constData(), nativeTarget.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return std::unexpected(tr("Could not replace \"%1\": %2").arg(path, systemText(error)));
    }
    return flushedFolder();
}

bool createNew(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = nativePath(path);
    Descriptor file(openRetrying(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.fd < 0)
        return false;
    const bool written = fill(file.fd, bytes, std::nullopt);
    if (file.close() && written)
        return true;
    ::unlink(name.constData());
    return false;
}

bool copyToNew(const QString &from, const QString &to, qint64 maxBytes)
{
    const auto bytes = read(from, maxBytes);
    return bytes && createNew(to, *bytes);
}

bool isTaken(const QString &path)
{
    struct stat status
    {};
    return ::lstat(nativePath(path).constData(), &status) == 0;
}

std::expected<void, QString> rename(const QString &from, const QString &to)
{
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        return std::unexpected(systemText(errno));
    return {};
}

QString temporaryPrefix(const QString &fileName)
{
    return u'.' + fileName + QStringLiteral(".nimbrel-tmp-");
}

bool isTemporaryName(const QString &entryName, const QString &fileName)
{
    const QString prefix = temporaryPrefix(fileName);
    if (entryName.size() != prefix.size() + 6 || !entryName.startsWith(prefix))
        return false;
    return std::all_of(entryName.cbegin() + prefix.size(), entryName.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    });
}

void removeLeftoverTemporaries(const QString &folder, const QString &fileName)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(::opendir(nativePath(folder).constData()), ::closedir);
    if (!entries)
        return;
    const int folderFd = ::dirfd(entries.get());
    while (const dirent *entry = ::readdir(entries.get())) {
        if (!isTemporaryName(QFile::decodeName(entry->d_name), fileName))
            continue;
        // Only a regular file, looked at without following a link.
        struct stat status
        {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
}

} // namespace nimbrel::RegularFile
