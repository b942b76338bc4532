#pragma once

#include <QByteArray>
#include <QString>
#include <expected>
#include <optional>

// How DNS over TLS carries messages on its stream, as DNS over TCP does (RFC 7858, RFC 1035 4.2.2): each message
// behind its length in two bytes, most significant first. The length field sets the bound: no message is longer
// than 65535 bytes, so a reader never holds more than one message and its length at a time.
namespace nimbrel::DnsOverTlsFraming {

inline constexpr qsizetype lengthSize = 2;
inline constexpr qsizetype largestMessage = 65535;
// The most a reader needs to hold to find the end of one message.
inline constexpr qsizetype largestFrame = lengthSize + largestMessage;

// The message with its length in front; an error for an empty message and for one longer than largestMessage.
std::expected<QByteArray, QString> framed(const QByteArray &message);

// Takes the first whole message (without its length) off the front of `stream`, leaving what follows it; none
// while the stream does not hold a whole message yet. A message of length zero comes out empty.
std::optional<QByteArray> takeMessage(QByteArray &stream);

} // namespace nimbrel::DnsOverTlsFraming
