// How fast the tray menu opens and how fast a switch is, as the application does them: against the
// NetworkManager that DBUS_SYSTEM_BUS_ADDRESS names (scripts/bench starts a sandbox with 40 profiles), with a
// settings file of 20 presets and 10 shown connections. Prints medians of 20 runs. The first openings follow
// the settings file's save at once, so they read it again each time; the later ones meet a file that has not
// changed for a while and a NetworkManager that sent nothing, so that the menu reads nothing.
#include "BenchFigures.h"
#include "MenuRig.h"
#include "RawDBusSwitch.h"
#include "application/tray/MessageBoxPresenter.h"
#include "core/SettingsCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextStream>
#include <QThread>
#include <ctime>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int runs = 20;
// How long a settled turn lets NetworkManager and this process be quiet first.
constexpr int settleMs = 100;

// Lets this process take in what came meanwhile, as the tray does between a user's switches.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One set of turns, the switch and then the floor in each, in microseconds.
struct Turns
{
    QList<double> switchMicros, floorMicros, switchCpuMicros, floorCpuMicros;
    QList<double> stepMicros[3]; // the floor's CheckAuthorization, Update2 and Reapply
};

// The switch's and the floor's figures of one set of turns.
void printTurns(QTextStream &out, const QString &how, const Turns &turns, bool withGoal)
{
    const auto &[switchMicros, floorMicros, switchCpuMicros, floorCpuMicros, stepMicros] = turns;
    const Figures switching = figuresOf(switchMicros);
    const Figures floor = figuresOf(floorMicros);
    out << "  authorized switch (authorize, write, commit, reapply), " << how << ":\n";
    out << "    switch:                                                    " << switching.median / 1000.0
        << " ms  (min " << switching.min / 1000.0 << ", max " << switching.max / 1000.0 << ")\n";
    out << "    bare D-Bus floor (CheckAuthorization, Update2, Reapply):   " << floor.median / 1000.0 << " ms  (min "
        << floor.min / 1000.0 << ", max " << floor.max / 1000.0 << ")\n";
    out << "      of which CheckAuthorization " << figuresOf(stepMicros[0]).median / 1000.0 << " ms, Update2 "
        << figuresOf(stepMicros[1]).median / 1000.0 << " ms, Reapply " << figuresOf(stepMicros[2]).median / 1000.0
        << " ms\n";
    out << "    processor time of this process, switch and floor:          "
        << figuresOf(switchCpuMicros).median / 1000.0 << " and " << figuresOf(floorCpuMicros).median / 1000.0
        << " ms\n";
    // Also turn by turn, which a machine that grows busier or quieter during the runs sways less.
    QList<double> turnRatios;
    for (qsizetype i = 0; i < switchMicros.size(); ++i)
        turnRatios.append(floorMicros.at(i) > 0 ? switchMicros.at(i) / floorMicros.at(i) : 0);
    if (floor.median > 0) {
        out << "    switch / floor:                                            " << switching.median / floor.median
            << (withGoal ? " (goal: at most 1.2" : " (") << (withGoal ? "; " : "")
            << "median of the turns' own: " << figuresOf(turnRatios).median << ")\n";
    }
}

// The processor time all threads of this process have used so far, in microseconds.
double processCpuMicros()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1e6 + double(spent.tv_nsec) / 1000.0;
}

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
    const QTemporaryDir &folder = rig.folder;

    const Figures opening = measure(runs, [&controller] { controller.menuWillOpen(); });
    const Figures describing = measure(runs, [&controller] { return controller.describeMenu().size(); });

    // The settings read alone: a store that decodes the file every time, and the menu's cache once the file is
    // settled (unchanged for longer than file system timestamps can blur).
    const SettingsStore settingsStore(folder.path());
    const auto names = [&probe](const QStringList &) { return probe.serviceIDsByName(); };
    const Figures decoding = measure(runs, [&] { return settingsStore.load(names).presets.size(); });
    QThread::msleep(FileStamp::settleNs / 1'000'000 + 100);
    SettingsCache settingsCache(settingsStore);
    const Figures cachedRead = measure(runs, [&] { return settingsCache.load(names).presets.size(); });
    const Figures openingUnchanged = measure(runs, [&controller] { controller.menuWillOpen(); });
    const Figures describingUnchanged = measure(runs, [&controller] { return controller.describeMenu().size(); });

    // A switch of an active profile between two presets: authorize, write, commit, reapply.
    const std::optional<NetworkServiceInfo> wired = rig.wiredAuto();
    if (!wired) {
        err << "bench_menu: no \"Wired Auto\" profile\n";
        return 1;
    }
    const std::expected<RawDBusSwitch, QString> raw = RawDBusSwitch::prepare(
        wired->device, {QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")}, {QStringLiteral("9.9.9.9")});
    if (!raw) {
        err << "bench_menu: cannot prepare the bare D-Bus switch: " << raw.error() << "\n";
        return 1;
    }
    // The application's switch and the same switch made with the bare D-Bus calls it cannot do without, in
    // alternating turns, so that a slow moment of the machine or of NetworkManager weighs on both alike.
    int flip = 0;
    bool failed = false;
    const auto switchOnce = [&] {
        const QStringList servers = (++flip % 2) ? QStringList{QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")}
                                                 : QStringList{QStringLiteral("9.9.9.9")};
        failed |= !probe.apply(servers, wired->id).has_value();
    };
    RawDBusSwitch::Steps steps;
    const auto floorOnce = [&] {
        const std::expected<void, QString> done = raw->run(++flip % 2, &steps);
        if (!done) {
            err << "bench_menu: the bare D-Bus switch failed: " << done.error() << "\n";
            failed = true;
        }
    };
    for (int i = 0; i < 3; ++i) {
        switchOnce();
        floorOnce();
    }
    // Turn by turn, the switch and then the floor. Back to back, each meets the work NetworkManager still does after
    // the last one's Reapply has answered (DNS handed on, signals sent), as a test that switches in a loop would;
    // settled, each starts on a NetworkManager that has been quiet for a while, as a user's switch does.
    const auto takeTurns = [&](bool settled) {
        Turns turns;
        for (int i = 0; i < runs; ++i) {
            if (settled)
                settle();
            QElapsedTimer timer;
            double cpu = processCpuMicros();
            timer.start();
            switchOnce();
            turns.switchMicros.append(double(timer.nsecsElapsed()) / 1000.0);
            turns.switchCpuMicros.append(processCpuMicros() - cpu);
            if (settled)
                settle();
            cpu = processCpuMicros();
            timer.restart();
            floorOnce();
            turns.floorMicros.append(double(timer.nsecsElapsed()) / 1000.0);
            turns.floorCpuMicros.append(processCpuMicros() - cpu);
            turns.stepMicros[0].append(steps.authorizeUs);
            turns.stepMicros[1].append(steps.updateUs);
            turns.stepMicros[2].append(steps.reapplyUs);
        }
        return turns;
    };
    const Turns backToBack = takeTurns(false);
    const Turns settled = takeTurns(true);
    if (failed)
        err << "bench_menu: a switch failed (run as root, or allow the action in polkit)\n";
    probe.applyAutomatic(wired->id);

    out << Qt::fixed;
    out.setRealNumberPrecision(2);
    out << "tray menu, " << services.size() << " profiles, 10 shown, 20 presets ("
        << controller.menu()->actions().size() << " lines), median of " << runs << " runs:\n";
    out << "  menu opening (settings, services, DNS, description, render): " << opening.median / 1000.0 << " ms  (min "
        << opening.min / 1000.0 << ", max " << opening.max / 1000.0 << ")\n";
    out << "    of which without the render:                             " << describing.median / 1000.0 << " ms\n";
    // Nothing changed: the opening reads nothing, a matter of microseconds.
    out << "  menu opening, nothing changed:                               " << openingUnchanged.median << " µs  (min "
        << openingUnchanged.min << ", max " << openingUnchanged.max << ")\n";
    out << "    of which without the render (goal under 0.3 ms):         " << describingUnchanged.median / 1000.0
        << " ms\n";
    out << "    settings read, file unchanged:                           " << cachedRead.median
        << " µs  (decoded every time: " << decoding.median << " µs)\n";
    printTurns(out, QStringLiteral("back to back"), backToBack, false);
    printTurns(out, QStringLiteral("each after %1 ms of quiet").arg(settleMs), settled, true);
    return failed ? 1 : 0;
}
