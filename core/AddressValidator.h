#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Whether a text is a literal IPv4 or IPv6 address that may go into a DNS server list, and how two such texts
// compare. Host names never pass, and the text is taken as it is: callers that allow blanks around an entry trim
// it first.
namespace nimbrel::AddressValidator {

bool isValid(const QString &text);

// The address in its one canonical spelling: IPv4 dotted, IPv6 in lower case with leading zeros dropped and the
// longest run of zero groups shortened (the form NetworkManager stores). Two texts give the same spelling exactly
// when they name the same address; an IPv4 address and its IPv4-mapped IPv6 form stay different, as they are
// different servers to the system. Nothing when the text is no address.
std::optional<QString> canonical(const QString &text);

// What two server texts are compared by: the canonical spelling of an address, any other text as it is. A text
// that is no address never equals an address.
QString comparable(const QString &text);

// The servers with every later copy of an address left out, whatever its spelling; the first spelling stays. A
// caller with its own idea of "the same server" passes what servers compare by.
QStringList withoutRepeats(const QStringList &servers, QString (*key)(const QString &) = comparable);

} // namespace nimbrel::AddressValidator
