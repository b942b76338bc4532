// The settings file's decoder with any bytes. A document that decodes must come through a round trip
// unchanged: encoded and decoded again it gives an equal record, and that record encodes to the same bytes.
#include "core/SettingsDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace nimbrel;

namespace {

[[noreturn]] void broken(const char *rule, const QByteArray &encoded)
{
    std::fprintf(stderr, "settings document round trip: %s\nencoded as:\n%s\n", rule, encoded.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Not a copy, and not terminated: a decoder that reads past the end shows up under AddressSanitizer.
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto decoded = SettingsDocument::decode(bytes);
    if (!decoded)
        return 0;
    const QByteArray encoded = SettingsDocument::encode(*decoded);
    const auto again = SettingsDocument::decode(encoded);
    if (!again)
        broken(qPrintable(QStringLiteral("its own encoding does not decode: ") + again.error()), encoded);
    if (!(*again == *decoded))
        broken("decoding the encoding gives another record", encoded);
    if (SettingsDocument::encode(*again) != encoded)
        broken("the record decoded again encodes to other bytes", encoded);
    return 0;
}
