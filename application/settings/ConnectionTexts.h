#pragma once

#include "core/NetworkServiceInfo.h"

#include <QList>
#include <QString>

// How the Connections tab names a connection. The interface types themselves stay the codes that the
// visibility rules know ("IEEE80211", "Ethernet"); only what is shown is worded for people.
namespace nimbrel::ConnectionTexts {

// The loopback profile ("lo"), which carries no traffic to a DNS server: NetworkManager's type "loopback".
bool isLoopback(const NetworkServiceInfo &service);

// "Wi-Fi" for "IEEE80211"; every other type as the backend names it ("Ethernet", "VPN", "WireGuard", "Bridge").
QString kind(const QString &interfaceType);

// The name, and when another of these services has the same name, its device in brackets (its identifier's
// first eight characters when it has no device): "Wired connection 1 (enp3s0)".
QString title(const NetworkServiceInfo &service, const QList<NetworkServiceInfo> &services);

// "device · kind", or the kind alone without a device; " · Active" after it while the connection is active.
QString detailLine(const NetworkServiceInfo &service);

} // namespace nimbrel::ConnectionTexts
