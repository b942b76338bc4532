// How fast the tray menu opens and how fast a switch is, as the application does them: against the
// NetworkManager that DBUS_SYSTEM_BUS_ADDRESS names (scripts/bench starts a sandbox with 40 profiles), with a
// settings file of 20 presets and 10 shown connections. Prints medians of 20 runs.
#include "BenchFigures.h"
#include "MenuRig.h"
#include "application/MessageBoxPresenter.h"

#include <QApplication>
#include <QMenu>
#include <QTextStream>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int runs = 20;

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    MessageBoxPresenter alerts;
    MenuRig rig(alerts);
    if (const auto prepared = rig.prepare(); !prepared) {
        err << "bench_menu: " << prepared.error() << "\n";
        return 1;
    }
    MenuController &controller = rig.controller;
    NetworkConfig &probe = rig.network;
    const QList<NetworkServiceInfo> &services = rig.services;

    const Figures opening = measure(runs, [&controller] { controller.menuWillOpen(); });
    const Figures describing = measure(runs, [&controller] { return controller.describeMenu().size(); });

    // A switch of an active profile between two presets: authorize, write, commit, reapply.
    const std::optional<NetworkServiceInfo> wired = rig.wiredAuto();
    if (!wired) {
        err << "bench_menu: no \"Wired Auto\" profile\n";
        return 1;
    }
    int flip = 0;
    bool failed = false;
    const Figures switching = measure(runs, [&] {
        const QStringList servers = (++flip % 2) ? QStringList{QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")}
                                                 : QStringList{QStringLiteral("9.9.9.9")};
        failed |= !probe.apply(servers, wired->id).has_value();
    });
    probe.applyAutomatic(wired->id);
    if (failed)
        err << "bench_menu: a switch failed (run as root, or allow the action in polkit)\n";

    out << Qt::fixed;
    out.setRealNumberPrecision(2);
    out << "tray menu, " << services.size() << " profiles, 10 shown, 20 presets ("
        << controller.menu()->actions().size() << " lines), median of " << runs << " runs:\n";
    out << "  menu opening (settings, services, DNS, description, render): " << opening.median / 1000.0 << " ms  (min "
        << opening.min / 1000.0 << ", max " << opening.max / 1000.0 << ")\n";
    out << "    of which without the render:                             " << describing.median / 1000.0 << " ms\n";
    out << "  authorized switch (authorize, write, commit, reapply):        " << switching.median / 1000.0
        << " ms  (min " << switching.min / 1000.0 << ", max " << switching.max / 1000.0 << ")\n";
    return failed ? 1 : 0;
}
