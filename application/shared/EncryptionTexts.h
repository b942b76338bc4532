#pragma once

#include "core/DnsEncryption.h"

#include <QString>

// What the user reads about encrypted DNS (DNS over TLS), as pure functions: the menu, the settings window, the
// alerts and the command line say the same. No text claims more than the system does: a connection's encryption
// keeps lookups from going in plaintext, and the server's identity is checked only where the resolver's own
// setting says so.
namespace nimbrel::EncryptionTexts {

// Why an encrypted preset cannot be chosen where NetworkManager does not hand DNS to systemd-resolved:
// "Encrypted DNS needs systemd-resolved".
QString unavailable();

// The preset editor's choices: "Off", "When available", "Required".
QString modeName(DnsEncryption encryption);

// The mark after a connection's servers in the menu's title line and in the tooltip: "🔒 TLS" for required,
// "TLS when available" for whenAvailable; empty for none.
QString mark(DnsEncryption encryption);

// What a switch to an encrypted preset gives, for the notification and `nimbrel status`: "Encrypted" or
// "Encrypted, server identity checked" for required, "Encrypted when the server offers it" (with the same
// addition) for whenAvailable; empty for none.
QString label(DnsEncryption encryption, bool identityChecked);

} // namespace nimbrel::EncryptionTexts
