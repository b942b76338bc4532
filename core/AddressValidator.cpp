#include "core/AddressValidator.h"

#include <arpa/inet.h>
#include <array>

namespace nimbrel::AddressValidator {

bool isValid(const QString &text)
{
    // inet_pton reads up to the first NUL, so "1.1.1.1\0junk" would pass as 1.1.1.1 if the NUL got through.
    if (text.isEmpty() || text.contains(QChar(u'\0')))
        return false;
    const QByteArray bytes = text.toUtf8();
    std::array<unsigned char, 4> v4{};
    if (inet_pton(AF_INET, bytes.constData(), v4.data()) == 1)
        return true;
    std::array<unsigned char, 16> v6{};
    return inet_pton(AF_INET6, bytes.constData(), v6.data()) == 1;
}

} // namespace nimbrel::AddressValidator
