/*
 * Checks DNS server addresses by parsing them to binary and printing them back, so that different
 * spellings of one address compare equal and lists can drop repeats.
 */
#include "core/AddressValidator.h"

#include <QSet>
#include <arpa/inet.h>
#include <array>

namespace nimbrel::AddressValidator {

bool isValid(const QString &text)
{
    return canonical(text).has_value();
}

std::optional<QString> canonical(const QString &text)
{
    // inet_pton reads up to the first NUL, so "1.1.1.1\0junk" would pass as 1.1.1.1 if the NUL got through.
    if (text.isEmpty() || text.contains(QChar(u'\0')))
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    std::array<unsigned char, 16> address{};
    std::array<char, INET6_ADDRSTRLEN> spelled{};
    for (const int family : {AF_INET, AF_INET6}) {
        // The text itself is parsed, so surrounding spaces or a port make it invalid.
        if (inet_pton(family, bytes.constData(), address.data()) != 1)
            continue;
        if (!inet_ntop(family, address.data(), spelled.data(), spelled.size()))
            return std::nullopt;
        // The spelling comes from the parsed bytes: "FD00:0:0::1" gives "fd00::1".
        return QString::fromLatin1(spelled.data());
    }
    return std::nullopt;
}

// Text that is no address stands for itself, so it equals only an identical string.
QString comparable(const QString &text)
{
    return canonical(text).value_or(text);
}

// Keeps the first of each group with equal keys, in its original spelling and order.
QStringList withoutRepeats(const QStringList &servers, QString (*key)(const QString &))
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &server : servers) {
        const QString compared = key(server);
        if (seen.contains(compared))
            continue;
        seen.insert(compared);
        kept.append(server);
    }
    return kept;
}

} // namespace nimbrel::AddressValidator
