#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A server as a preset lists it and the network configuration stores it: an IP address, optionally followed by
// '#' and the host name the server's TLS certificate is made out to ("1.1.1.1#cloudflare-dns.com"), which DNS over
// TLS sends and checks the server by. There is no port: DNS over TLS always uses 853.
namespace nimbrel::ServerEntry {

struct Parts
{
    QString address;
    QString tlsName; // empty when the entry names none
};

// Splits at the first '#'; without one, the whole text is the address. "1.1.1.1#" has an empty name.
Parts split(const QString &text);
inline QString address(const QString &text)
{
    return split(text).address;
}
inline QString tlsName(const QString &text)
{
    return split(text).tlsName;
}
// The entry for an address and a name; the address alone when the name is empty.
QString joined(const QString &address, const QString &tlsName);

// A DNS host name as certificates carry it: dot-separated labels of ASCII letters, digits and hyphens, none
// starting or ending with a hyphen, each 1 to 63 characters, 253 in all, with no dot at the end.
bool isHostName(QStringView name);

// An address as AddressValidator takes it, alone or with '#' and a host name.
bool isValid(const QString &text);

// What two entries compare by as a preset's servers: the address's one spelling and the name in lower case, so
// that "1.1.1.1#Cloudflare-DNS.com" and "1.1.1.1#cloudflare-dns.com" are one server and "1.1.1.1" another. A text
// that is no entry compares as it is.
QString comparable(const QString &text);
// What entries compare by as servers the system asks: the address alone, as a lookup goes to it whatever name
// the connection gives it.
QString comparableAddress(const QString &text);

// The entries with every later copy left out, as comparable() tells them apart; the first spelling stays.
QStringList withoutRepeats(const QStringList &servers);
// The address of each entry, in order.
QStringList addresses(const QStringList &servers);
// Whether any entry names a TLS host name.
bool hasTlsNames(const QStringList &servers);

} // namespace nimbrel::ServerEntry
