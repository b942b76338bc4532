#pragma once

#include <QByteArray>
#include <QStringList>

// How the C library reads the system's resolver configuration file (/etc/resolv.conf), as pure functions.
namespace nimbrel::ResolvConf {

// The address of the local stub that systemd-resolved puts into the file it manages.
inline constexpr char resolvedStub[] = "127.0.0.53";
// How many servers the C library asks at most (glibc's MAXNS): later nameserver lines are never asked.
inline constexpr qsizetype maxNameservers = 3;

// The addresses of the file's "nameserver" lines as the C library takes them, in order: a line counts only where
// "nameserver" starts it and a blank or tab follows; the address ends at the next blank; a line whose address is
// no address is left out (an IPv6 address may carry its %scope). IPv4 addresses in their dotted spelling.
QStringList nameservers(const QByteArray &contents);

// The servers the C library asks: the first maxNameservers of them.
QStringList asked(const QStringList &nameservers);

// Whether names go to systemd-resolved's stub, which then chooses servers per network link.
bool pointsAtResolved(const QStringList &nameservers);

// The servers without systemd-resolved's stub.
QStringList withoutStub(const QStringList &nameservers);

} // namespace nimbrel::ResolvConf
