/*
 * Puts the two-byte length in front of outgoing messages and uses it to cut incoming bytes back
 * into messages. A reader appends what arrives to one buffer and calls takeMessage() until it
 * gives nullopt; a partial frame stays there untouched.
 */
#include "core/DnsOverTlsFraming.h"

#include <QtEndian>

namespace nimbrel::DnsOverTlsFraming {

std::expected<QByteArray, QString> framed(const QByteArray &message)
{
    if (message.isEmpty())
        return std::unexpected(QStringLiteral("An empty DNS message cannot be sent."));
    // Anything longer would wrap in the quint16 cast below: 65536 would go out as length 0.
    if (message.size() > largestMessage)
        return std::unexpected(QStringLiteral("A DNS message of %1 bytes is longer than the %2 bytes a stream carries.")
                                   .arg(message.size())
                                   .arg(largestMessage));
    QByteArray frame(lengthSize, Qt::Uninitialized);
    qToBigEndian(quint16(message.size()), frame.data());
    return frame + message;
}

std::optional<QByteArray> takeMessage(QByteArray &stream)
{
    if (stream.size() < lengthSize)
        return std::nullopt;
    const qsizetype length = qFromBigEndian<quint16>(stream.constData());
    // Length bytes 01 2C mean 300, so nothing is taken before 302 bytes are there.
    if (stream.size() < lengthSize + length)
        return std::nullopt;
    QByteArray message = stream.mid(lengthSize, length);
    stream.remove(0, lengthSize + length);
    return message;
}

} // namespace nimbrel::DnsOverTlsFraming
