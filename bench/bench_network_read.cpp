// How long one full read of the network configuration takes, as the menu does it on every opening: the list of
// services, then the DNS servers of every one of them. Runs against the NetworkManager that
// DBUS_SYSTEM_BUS_ADDRESS names (scripts/bench starts a sandbox with 40 profiles); prints the median of 20.
#include "BenchFigures.h"
#include "core/AuthorizationHolder.h"
#include "core/NetworkConfig.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int runs = 20;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS"))
        err << "bench_network_read: DBUS_SYSTEM_BUS_ADDRESS is not set; the system's own NetworkManager is read\n";

    NetworkManagerStore store;
    PolkitAuthorityBackend authority;
    AuthorizationHolder holder(authority);
    NetworkConfig config(store, holder);

    const QList<NetworkServiceInfo> services = config.services();
    if (services.isEmpty()) {
        err << "bench_network_read: NetworkManager lists no profiles (" << store.lastErrorText() << ")\n";
        return 1;
    }

    qsizetype manual = 0;
    const Figures full = measure(runs, [&config, &manual] {
        manual = 0;
        for (const NetworkServiceInfo &service : config.services()) {
            if (config.currentDNS(service.id).kind == DNSReadResult::Kind::servers)
                ++manual;
        }
    });
    const Figures listing = measure(runs, [&config] { return config.services().size(); });

    out << Qt::fixed;
    out.setRealNumberPrecision(1);
    out << "network read, " << services.size() << " profiles (" << manual << " with manual DNS), median of " << runs
        << " runs:\n";
    out << "  full read (services + DNS of each): " << full.median << " µs  (min " << full.min << ", max " << full.max
        << ")\n";
    out << "  services() alone:                   " << listing.median << " µs  (min " << listing.min << ", max "
        << listing.max << ")\n";
    return 0;
}
