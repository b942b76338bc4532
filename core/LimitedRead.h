#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <expected>

// Reading input from outside with a bound: a file, a pipe or a device never makes us hold more than we will use,
// and a FIFO or a device picked by mistake never makes us wait for ever.
namespace nimbrel::LimitedRead {

enum class Failure {
    tooLarge,   // more than the bound
    unreadable, // the device's errorString() says why
};

// The device's bytes from where it stands to its end, when they are at most maxBytes. Reads at most one byte
// beyond the bound, so that an endless stream such as /dev/zero ends there with tooLarge.
std::expected<QByteArray, Failure> upTo(QIODevice &device, qint64 maxBytes);

// Opens the file at path for reading when it is a regular file (a symbolic link to one counts). Anything else, a
// FIFO, a device, a socket or a folder, is refused without waiting for a writer or reading it: the error says so,
// as it says why a file could not be opened.
std::expected<void, QString> openRegularFile(QFile &file, const QString &path);

} // namespace nimbrel::LimitedRead
