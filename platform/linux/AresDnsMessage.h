#pragma once

#include <QByteArray>
#include <QString>
#include <expected>

// DNS messages as c-ares makes and reads them, for transports c-ares does not carry itself (DNS over TLS): a query
// for a name's address type (A) and the reading of its response. Nothing here touches the network.
namespace nimbrel::AresDnsMessage {

// A query for the address type (A) of `name` in class IN, with recursion desired and this id, as c-ares encodes
// it; an error for a name it cannot encode.
std::expected<QByteArray, QString> addressQuery(const QString &name, quint16 id);

// The id of a message; none when it is shorter than a DNS header.
std::optional<quint16> messageId(const QByteArray &message);

// What a response says that shows a server which resolves names.
enum class Answer {
    addresses, // one or more addresses of the type asked
    noAddress, // the name is there, without an address of that type
    noSuchName // the name does not exist (NXDOMAIN)
};

// Reads a response to the query with this id for `name`: its answer, or why it is none (not a response to that
// query, a refusal, a server failure, a message that cannot be read), for a person to read.
std::expected<Answer, QString> readResponse(const QByteArray &response, quint16 id, const QString &name);

} // namespace nimbrel::AresDnsMessage
