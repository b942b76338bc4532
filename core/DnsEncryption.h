#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace nimbrel {

// What a preset asks of the way to its servers: plain DNS as the system does it by default, DNS over TLS where a
// server offers it (falling back to plain DNS where it does not), or DNS over TLS only, never a lookup in
// plaintext.
enum class DnsEncryption { none, whenAvailable, required };

// The word a settings file and the command line's JSON write for it: "none", "whenAvailable", "required".
QString encryptionWord(DnsEncryption encryption);
// The encryption a word names; none for any other text (no trimming, no case folding).
std::optional<DnsEncryption> encryptionFromWord(QStringView word);

} // namespace nimbrel
