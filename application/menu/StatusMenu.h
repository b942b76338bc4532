#pragma once

#include "application/menu/MenuLine.h"
#include "core/AppSettings.h"
#include "core/DNSReadResult.h"
#include "core/GlobalDnsState.h"
#include "core/NetworkServiceInfo.h"
#include "core/NetworkStore.h"
#include "core/OtherServers.h"

#include <QList>

// The status menu's content and wording, as pure functions: no widgets, no files, no network.
namespace nimbrel::StatusMenu {

// A shown service and the DNS it uses now; whether the system's resolver did not take those servers up when they
// were last checked after a switch; who else the system asks for names besides those servers, as last read.
struct ShownService
{
    NetworkServiceInfo service;
    DNSReadResult dns;
    bool notInUse = false;
    OtherServers::Finding others = {};
};

struct Input
{
    QString version;
    AppSettings settings;
    QList<ShownService> services; // the visible services, in menu order
    bool offersSettings = true;   // whether the "Settings…" line is shown
    NetworkStore::Availability network = NetworkStore::Availability::available; // else a line says why no services
    GlobalDnsState globalDns{};       // while set, a line under the header says that it overrides every connection
    bool allNetworks = false;         // whether the "All Networks" block sets and clears the global DNS
    bool allNetworksNotInUse = false; // the system did not take the global servers up when last checked
    bool encryptionSupported = true;  // whether a connection can carry a preset's encryption here
    bool offersAutomatic = true;      // whether "Automatic (DHCP)" may be chosen (an administrator may forbid it)
};

// Header (and under it the line of a global DNS in force), the "All Networks" block where it is offered, then per
// service its title line, one line per preset and "Automatic (DHCP)", then the application's own lines. A preset
// that asks for encryption where it cannot be had (a connection where encryption is not supported, or All Networks,
// which never carries it) keeps its line and its mark, disabled, with a note under it that says why.
QList<MenuLine> describe(const Input &input);

// The service's title line: "Wi-Fi  ·  DHCP", "Wi-Fi  ·  1.1.1.1, 1.0.0.1" or "Wi-Fi  ·  unavailable"; servers
// with their TLS names as read, then the encryption in use ("Wi-Fi  ·  1.1.1.1#cloudflare-dns.com  ·  🔒 TLS"); with
// a warning sign at its end ("Wi-Fi  ·  1.1.1.1  ⚠") when the system does not use the servers.
QString serviceTitle(const NetworkServiceInfo &service, const DNSReadResult &dns, bool notInUse = false);

// The tray icon's tooltip: "Nimbrel", then a line per shown service with the preset it uses ("Office LAN:
// Cloudflare", "Home LAN: Automatic"), its servers when no preset matches them exactly, or "unavailable", then the
// encryption in use as the title line shows it ("Office LAN: Cloudflare  ·  🔒 TLS"), followed
// where the system also or instead asks others by "⚠" and a sentence that names them; without NetworkManager,
// "Nimbrel" and why.
QString toolTip(const Input &input);

} // namespace nimbrel::StatusMenu
