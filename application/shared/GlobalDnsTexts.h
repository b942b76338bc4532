#pragma once

#include "core/GlobalDnsState.h"

#include <QString>

// What the user reads about NetworkManager's global DNS, as pure functions: the tray's menu and alerts and the
// command line say the same.
namespace nimbrel::GlobalDnsTexts {

// The line under the menu's header and in `nimbrel status` while a global configuration is in force:
// "NetworkManager's global DNS (1.1.1.1, 1.0.0.1) overrides every connection".
QString overrideLine(const GlobalDnsState &state);

// Why a connection's switch is refused while it is in force, naming the connection(s) and the choice; with what
// turns it off (the alert's button, the command line's option), or where it is set when configuration files set it.
QString refusalText(const GlobalDnsState &state, const QString &connection, const QString &choice,
                    const QString &turnOff);

// The alert button, and its words in the command line's advice.
QString usePerConnectionButton();

// Where configuration files set it, and what an administrator does about it.
QString configurationText();

// The menu's block for every network: its title line ("All Networks  ·  1.1.1.1", "All Networks  ·  per
// connection").
QString allNetworksTitle(const GlobalDnsState &state);
QString allNetworksName();

} // namespace nimbrel::GlobalDnsTexts
