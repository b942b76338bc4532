#pragma once

#include <QByteArray>
#include <QStringList>

// How the system's resolver configuration file (/etc/resolv.conf) reads, as pure functions.
namespace nimbrel::ResolvConf {

// The address of the local stub that systemd-resolved puts into the file it manages.
inline constexpr char resolvedStub[] = "127.0.0.53";

// The addresses of the file's "nameserver" lines, in order; comments (# or ;) and other lines left out.
QStringList nameservers(const QByteArray &contents);

// Whether names go to systemd-resolved's stub, which then chooses servers per network link.
bool pointsAtResolved(const QStringList &nameservers);

} // namespace nimbrel::ResolvConf
