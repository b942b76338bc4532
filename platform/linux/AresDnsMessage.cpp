/*
 * Encodes address queries and judges the bytes a server sends back, using c-ares for the wire
 * format. addressQuery() returns a self-contained message, messageId() gives the id by which a
 * caller can match a response to its query, and readResponse() decides what that response proves.
 * Its checks run from the outside in: size, header, question, response code, then the address
 * records. The order matters, because each check makes sure of the bytes or the meaning that the
 * next one relies on.
 */
#include "platform/linux/AresDnsMessage.h"

#include <ares.h>
#include <ares_dns.h>
#include <array>
#include <memory>

namespace nimbrel::AresDnsMessage {

namespace {

constexpr int classInternet = 1; // IN
constexpr int typeAddress = 1;   // A
constexpr int headerSize = 12;
// Also keeps the size within what the int lengths passed to c-ares can hold.
constexpr qsizetype largestMessage = 65535;
constexpr int questionFixedSize = 4; // type and class after the name

// Response codes a server sends (RFC 1035 4.1.1).
constexpr int noError = 0;
constexpr int serverFailure = 2;
constexpr int nameError = 3;
constexpr int refused = 5;

struct AresStringFree
{
    void operator()(char *text) const { ares_free_string(text); }
};
// The query buffer comes from c-ares too, so c-ares must free it, not delete[] or free().
struct AresBufferFree
{
    void operator()(unsigned char *buffer) const { ares_free_string(buffer); }
};

// Takes off one dot at most, so that "example.org." and "example.org" compare as the same name.
QString withoutFinalDot(QString name)
{
    if (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

const unsigned char *bytes(const QByteArray &message)
{
    return reinterpret_cast<const unsigned char *>(message.constData());
}

} // namespace

std::expected<QByteArray, QString> addressQuery(const QString &name, quint16 id)
{
    // c-ares takes a C string, which ends at the first NUL: without the check below, "a", NUL, "b"
    // would silently become a query for "a".
    const QByteArray encoded = name.toUtf8();
    if (encoded.contains('\0'))
        return std::unexpected(QStringLiteral("\"%1\" cannot be asked for.").arg(name));
    unsigned char *buffer = nullptr;
    int length = 0;
    const int status = ares_create_query(encoded.constData(), classInternet, typeAddress, id, 1 /* recursion desired */,
                                         &buffer, &length, 0 /* no EDNS */);
    // Takes ownership before the status is looked at, so both returns below free the buffer.
    const std::unique_ptr<unsigned char, AresBufferFree> owned(buffer);
    if (status != ARES_SUCCESS)
        return std::unexpected(QStringLiteral("\"%1\" cannot be asked for: %2").arg(name, ares_strerror(status)));
    return QByteArray(reinterpret_cast<const char *>(buffer), length);
}

std::optional<quint16> messageId(const QByteArray &message)
{
    // The macro reads straight from the buffer without knowing its length, so the size has to be
    // checked first.
    if (message.size() < headerSize)
        return std::nullopt;
    return quint16(DNS_HEADER_QID(bytes(message)));
}

std::expected<Answer, QString> readResponse(const QByteArray &response, quint16 id, const QString &name)
{
    if (response.size() < headerSize)
        return std::unexpected(QStringLiteral("The server's response is too short to be a DNS message."));
    if (response.size() > largestMessage)
        return std::unexpected(QStringLiteral("The server's response is longer than a DNS message can be."));
    const unsigned char *message = bytes(response);
    const int length = int(response.size());
    if (!DNS_HEADER_QR(message) || DNS_HEADER_QID(message) != id)
        return std::unexpected(QStringLiteral("The server sent a message that is no response to the query."));
    if (DNS_HEADER_TC(message))
        return std::unexpected(QStringLiteral("The server's response was cut short."));

    // The question must be the one asked.
    if (DNS_HEADER_QDCOUNT(message) != 1)
        return std::unexpected(QStringLiteral("The server's response is not about the name asked."));
    char *asked = nullptr;
    long questionNameLength = 0;
    const int expanded = ares_expand_name(message + headerSize, message, length, &asked, &questionNameLength);
    const std::unique_ptr<char, AresStringFree> ownedName(asked);
    // For "example.org" the encoded name takes 13 bytes (1+7+1+3+1), so type and class start at
    // byte 25 and the message needs at least 29. Without this check the question macros below
    // could read past its end.
    if (expanded != ARES_SUCCESS || headerSize + questionNameLength + questionFixedSize > length)
        return std::unexpected(QStringLiteral("The server's response could not be read."));
    const unsigned char *question = message + headerSize + questionNameLength;
    if (withoutFinalDot(QString::fromUtf8(asked)).compare(withoutFinalDot(name), Qt::CaseInsensitive) != 0 ||
        DNS_QUESTION_TYPE(question) != typeAddress || DNS_QUESTION_CLASS(question) != classInternet)
        return std::unexpected(QStringLiteral("The server's response is not about the name asked."));

    // Looked at only after the question has matched, so that "no such name" is never taken from a
    // response about another name.
    switch (DNS_HEADER_RCODE(message)) {
    case noError:
        break;
    case nameError:
        return Answer::noSuchName;
    case serverFailure:
        return std::unexpected(QStringLiteral("The server reported a failure."));
    case refused:
        return std::unexpected(QStringLiteral("The server refused the query."));
    default:
        return std::unexpected(QStringLiteral("The server could not answer the query."));
    }

    // `count` goes in as the room in the array and comes back as the number filled in. Only
    // whether there is at least one address matters, so sixteen places are enough.
    std::array<ares_addrttl, 16> addresses{};
    int count = int(addresses.size());
    switch (ares_parse_a_reply(message, length, nullptr, addresses.data(), &count)) {
    case ARES_SUCCESS:
        return count > 0 ? Answer::addresses : Answer::noAddress;
    case ARES_ENODATA:
        return Answer::noAddress;
    default:
        return std::unexpected(QStringLiteral("The server's response could not be read."));
    }
}

} // namespace nimbrel::AresDnsMessage
