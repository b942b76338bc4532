#pragma once

#include "core/OtherServers.h"

#include <QString>

// How the user reads who else the system asks for names besides a connection's servers, as pure functions; the
// check after a switch, the menu's tooltip and `nimbrel status` word it alike.
namespace nimbrel::LookupTexts {

// Whose servers they are: "Office VPN (10.8.0.1)", "NetworkManager’s global DNS (1.2.3.4)", "the resolver’s own
// servers (9.9.9.9)", or "the connection on wg0 (10.8.0.1)" where its name is not known.
QString targetName(const LookupTarget &target);

// "Lookups also go to Office VPN (10.8.0.1)." or "Lookups go to Office VPN (10.8.0.1) instead."; empty when no one
// else is asked.
QString othersSentence(const OtherServers::Finding &finding);

} // namespace nimbrel::LookupTexts
