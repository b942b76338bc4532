#pragma once

#include "platform/linux/GObjectPtr.h"

#include <NetworkManager.h>
#include <QString>

// How this module calls NetworkManager over D-Bus: with a bound on the wait, and with failures read as the user
// should read them.
namespace nimbrel::NetworkManagerCall {

// NetworkManager's DNS manager, which tells how NetworkManager hands DNS to the system.
inline constexpr char dnsManagerPath[] = "/org/freedesktop/NetworkManager/DnsManager";
inline constexpr char dnsManagerInterface[] = "org.freedesktop.NetworkManager.DnsManager";

// The longest a call that asks the user nothing may keep the tray waiting.
inline constexpr int timeoutMs = 4000;

// Whether the call failed because the object it addressed is no longer on the bus.
bool isGone(const GErrorPtr &error);

// Whether the call gave up waiting for NetworkManager.
bool isTimeout(const GErrorPtr &error);

// Whether the call found no NetworkManager on the bus.
bool isNotRunning(const GErrorPtr &error);

// The failure's text for the user: NetworkManager's own message, or what a timeout means.
QString failureText(const GErrorPtr &error);

// The profile in a GetSettings answer, with the object path it was asked at (the answer leaves it out); none,
// with the error, when NetworkManager's settings do not make a profile.
GObjectPtr<NMConnection> profileFromSettings(GVariant *reply, const char *path, GErrorPtr &error);

// The value inside the (v) answer of a Properties.Get call.
GVariantPtr propertyValue(GVariant *reply);

// Reads one property of a NetworkManager object within timeoutMs; none, with the error, when that fails.
GVariantPtr property(GDBusConnection *bus, const char *path, const char *interface, const char *name, GErrorPtr &error);

// Settings without any setting (a{sa{sv}}), floating: what Update2 and Reapply take for "no settings given" (Reapply
// then applies the profile as saved).
GVariant *emptySettings();

// Asks NetworkManager for the settings of the profile at the path, within timeoutMs: its GetSettings answer; none,
// with the error, when that fails.
GVariantPtr readSettings(GDBusConnection *bus, const char *path, GErrorPtr &error);

// Asks NetworkManager for the profile at the path, within timeoutMs; none, with the error, when that fails.
GObjectPtr<NMConnection> readProfile(GDBusConnection *bus, const char *path, GErrorPtr &error);

// A client connected to NetworkManager, made within timeoutMs; none, with the error, otherwise.
GObjectPtr<NMClient> newClient(GErrorPtr &error);

} // namespace nimbrel::NetworkManagerCall
