#pragma once

#include "core/AuthorizationHolder.h"
#include "core/NetworkConfig.h"
#include "tests/support/InMemoryNetworkStore.h"
#include "tests/support/ScriptedAuthority.h"

namespace nimbrel::test {

// A complete gateway over an in-memory store and a scripted authority that grants every request:
//     TestNetwork net;
//     const ServiceID wifi = net.store.addService({ServiceID("wifi"), "Wi-Fi", "IEEE80211", "wlan0", true},
//                                                 {"1.1.1.1"});
//     net.config.apply({"9.9.9.9"}, wifi);
//     QCOMPARE(net.store.servers(wifi), QStringList{"9.9.9.9"});
//     QCOMPARE(net.authority.requestCount(), 1);
// Not copyable or movable: the members refer to each other.
struct TestNetwork
{
    InMemoryNetworkStore store;
    ScriptedAuthority authority;
    AuthorizationHolder holder{authority};
    NetworkConfig config{store, holder};
};

} // namespace nimbrel::test
