/*
 * Turns an encryption choice into its word and back, with encryptionWord() as the one table both
 * directions use.
 */
#include "core/DnsEncryption.h"

namespace nimbrel {

QString encryptionWord(DnsEncryption encryption)
{
    switch (encryption) {
    case DnsEncryption::whenAvailable:
        return QStringLiteral("whenAvailable");
    case DnsEncryption::required:
        return QStringLiteral("required");
    case DnsEncryption::none:
        break;
    }
    return QStringLiteral("none");
}

std::optional<DnsEncryption> encryptionFromWord(QStringView word)
{
    // A new enumerator has to join this list as well, or its word would read as nullopt.
    for (const DnsEncryption encryption :
         {DnsEncryption::none, DnsEncryption::whenAvailable, DnsEncryption::required}) {
        if (word == encryptionWord(encryption))
            return encryption;
    }
    return std::nullopt;
}

} // namespace nimbrel
