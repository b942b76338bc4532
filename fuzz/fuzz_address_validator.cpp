// The DNS server address rule with any text: the bytes read as UTF-8 and, separately, as raw UTF-16 (which
// may hold unpaired surrogates and NULs). Whatever passes must be a plain ASCII address: hex digits, dots and
// colons, no longer than the longest IPv6 text form; and its canonical spelling exists, is an address itself and
// is its own canonical spelling. Text that does not pass has no canonical spelling.
#include "core/AddressValidator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace nimbrel;

namespace {

bool plainAddressText(const QString &text)
{
    if (text.size() > 45) // "ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255"
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex && u != u'.' && u != u':')
            return false;
    }
    return true;
}

[[noreturn]] void broken(const char *rule, const QString &text, const char *readAs)
{
    std::fprintf(stderr, "address validator: %s for \"%s\" (bytes %s, read as %s)\n", rule, qPrintable(text),
                 text.toUtf8().toHex(' ').constData(), readAs);
    std::abort();
}

void check(const QString &text, const char *readAs)
{
    const bool valid = AddressValidator::isValid(text);
    if (valid && !plainAddressText(text))
        broken("accepted what is no plain address", text, readAs);
    const std::optional<QString> canonical = AddressValidator::canonical(text);
    if (canonical.has_value() != valid)
        broken("a canonical spelling exactly when valid: not so", text, readAs);
    if (canonical && (!AddressValidator::isValid(*canonical) || AddressValidator::canonical(*canonical) != canonical))
        broken("the canonical spelling is not its own canonical spelling", text, readAs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *chars = reinterpret_cast<const char *>(data);
    check(QString::fromUtf8(chars, static_cast<qsizetype>(size)), "UTF-8");
    // QChar is one UTF-16 code unit; the odd last byte, if any, is left out.
    QString utf16(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < utf16.size(); ++i)
        utf16[i] = QChar(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    check(utf16, "UTF-16");
    return 0;
}
