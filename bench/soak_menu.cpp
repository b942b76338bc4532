// A soak run of the tray menu (not a benchmark; scripts/soak runs it): 5000 openings and 500 switches, a
// switch after every tenth opening, as the application does them, against the NetworkManager that
// DBUS_SYSTEM_BUS_ADDRESS names. Prints the resident memory and the open file descriptors before, after a
// warm-up of the first tenth, and at the end; fails on a failed switch, or when after the warm-up the memory
// grew by more than 5 MiB or the descriptors by more than 2.
#include "MenuRig.h"
#include "tests/support/RecordingAlerts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int openings = 5000;
constexpr int switchEvery = 10;
constexpr int warmUp = openings / 10;
constexpr qint64 rssBoundKiB = 5 * 1024;
constexpr qint64 fdBound = 2;

struct Usage
{
    qint64 rssKiB = 0;
    qint64 fds = 0;
};

Usage usage()
{
    Usage now;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                now.rssKiB = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    now.fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    return now;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    test::RecordingAlerts alerts;
    MenuRig rig(alerts);
    if (const auto prepared = rig.prepare(); !prepared) {
        err << "soak_menu: " << prepared.error() << "\n";
        return 1;
    }
    const std::optional<NetworkServiceInfo> wired = rig.wiredAuto();
    if (!wired) {
        err << "soak_menu: no \"Wired Auto\" profile\n";
        return 1;
    }

    auto report = [&out](const char *when, const Usage &u) {
        out << "  " << when << ": RSS " << u.rssKiB << " KiB, " << u.fds << " open file descriptors\n";
        out.flush();
    };
    out << "tray menu soak: " << openings << " openings, " << openings / switchEvery << " switches, "
        << rig.services.size() << " profiles\n";
    const Usage before = usage();
    report("before", before);
    Usage warm;
    int switches = 0;
    for (int opening = 1; opening <= openings; ++opening) {
        rig.controller.menuWillOpen();
        if (opening % switchEvery == 0) {
            const QStringList servers = (++switches % 2)
                                            ? QStringList{QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")}
                                            : QStringList{QStringLiteral("9.9.9.9")};
            rig.controller.selectPreset(PresetSelection{wired->id, servers, {}});
            if (!alerts.shown.isEmpty()) {
                err << "soak_menu: switch " << switches << " failed: " << alerts.shown.first().message << " "
                    << alerts.shown.first().informativeText << "\n";
                return 1;
            }
        }
        // Lets deferred deletions and D-Bus signals through, as the application's event loop would.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (opening == warmUp) {
            warm = usage();
            report("after the warm-up", warm);
        }
    }
    const Usage after = usage();
    report("after", after);
    rig.network.applyAutomatic(wired->id);

    const qint64 grownKiB = after.rssKiB - warm.rssKiB;
    const qint64 grownFds = after.fds - warm.fds;
    out << "  growth after the warm-up: " << grownKiB << " KiB (bound " << rssBoundKiB << "), " << grownFds
        << " file descriptors (bound " << fdBound << ")\n";
    if (grownKiB > rssBoundKiB || grownFds > fdBound) {
        err << "soak_menu: memory or file descriptors grew beyond the bound\n";
        return 1;
    }
    return 0;
}
