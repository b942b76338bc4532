#include "core/LimitedRead.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbrel::LimitedRead {

std::expected<QByteArray, Failure> upTo(QIODevice &device, qint64 maxBytes)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const qint64 wanted = std::min<qint64>(sizeof buffer, maxBytes + 1 - bytes.size());
        const qint64 count = device.read(buffer, wanted);
        if (count < 0)
            return std::unexpected(Failure::unreadable);
        if (count == 0)
            return bytes;
        bytes.append(buffer, count);
        if (bytes.size() > maxBytes)
            return std::unexpected(Failure::tooLarge);
    }
}

std::expected<void, QString> openRegularFile(QFile &file, const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const QString notRegular = QCoreApplication::translate("nimbrel::LimitedRead", "not a regular file");
    // Looked at before it is opened: opening a device can do things of its own.
    struct stat status
    {};
    if (::stat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return std::unexpected(notRegular);
    // Without O_NONBLOCK, opening a FIFO that took the file's place meanwhile would wait for a writer.
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::unexpected(notRegular);
    }
    // Regular files never block; reads go on as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::unexpected(file.errorString());
    }
    return {};
}

} // namespace nimbrel::LimitedRead
