#pragma once

#include <QString>

// Whether a text is a literal IPv4 or IPv6 address that may go into a DNS server list. Host names never
// pass, and the text is taken as it is: callers that allow blanks around an entry trim it first.
namespace nimbrel::AddressValidator {

bool isValid(const QString &text);

} // namespace nimbrel::AddressValidator
