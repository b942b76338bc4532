// How long Nimbrel takes from start until its tray item is registered with the panel, and how much memory it
// holds while idle. Runs the built application under the X display and session bus it is given (scripts/bench
// runs it inside xvfb-run and dbus-run-session) and plays the panel itself. Prints the median of 20 starts.
// Started as root, it runs Nimbrel as the tests' unprivileged user, since the tray refuses to run as root.
#include "BenchFigures.h"
#include "StatusNotifierHost.h"
#include "tests/support/UnprivilegedUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <unistd.h>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int runs = 20;
constexpr int quietMs = 60'000;

// Resident memory of a process in MiB, from /proc.
double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// One thread's name (as the process set it) and its context switches so far, voluntary and not: each is a time
// the thread was woken or put aside.
struct ThreadCount
{
    QString name;
    qint64 switches = 0;
};

// Every thread of the process, by thread id; empty when the process is gone.
QHash<QString, ThreadCount> contextSwitches(qint64 pid)
{
    QHash<QString, ThreadCount> threads;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        ThreadCount &thread = threads[task];
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                thread.name = QString::fromUtf8(line.mid(5).trimmed());
            else if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                thread.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return threads;
}

// The wake-ups between two counts, and the threads they were in; a thread that ended meanwhile counts once, as
// it ran at least to its end.
struct WakeUps
{
    qint64 count = -1;
    QStringList threads;
};

WakeUps wakeUpsBetween(const QHash<QString, ThreadCount> &before, const QHash<QString, ThreadCount> &after)
{
    if (before.isEmpty() || after.isEmpty())
        return {};
    WakeUps wakeUps{0, {}};
    for (auto thread = after.begin(); thread != after.end(); ++thread) {
        const qint64 woken = thread->switches - before.value(thread.key()).switches;
        if (woken > 0) {
            wakeUps.count += woken;
            wakeUps.threads.append(QStringLiteral("%1: %2").arg(thread->name).arg(woken));
        }
    }
    for (auto thread = before.begin(); thread != before.end(); ++thread) {
        if (!after.contains(thread.key())) {
            ++wakeUps.count;
            wakeUps.threads.append(QStringLiteral("%1: ended").arg(thread->name));
        }
    }
    return wakeUps;
}

void waitFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = application.arguments();
    const QString binary = arguments.value(1, QStringLiteral(NIMBREL_BINARY));

    test::StatusNotifierHost host(QDBusConnection::sessionBus());
    if (!qEnvironmentVariableIsSet("DISPLAY") || !host.start()) {
        err << "bench_startup: needs an X display and a session bus of its own: "
               "dbus-run-session -- xvfb-run -a bench_startup\n";
        return 1;
    }

    QTemporaryDir ownHome;
    QString home = ownHome.path();
    QStringList command{binary};
    std::optional<test::UnprivilegedUser> user;
    if (::geteuid() == 0) {
        auto prepared = test::UnprivilegedUser::prepare();
        if (!prepared) {
            err << "bench_startup: " << prepared.error() << "\n";
            return 1;
        }
        user = *prepared;
        // `nimbrel` finds its tray where the build tree keeps it, relative to itself.
        const QString root = arguments.size() > 1 ? QFileInfo(binary).path() : QStringLiteral(NIMBREL_BUILD_DIR);
        const auto staged = user->stage(binary, root);
        const auto tray = arguments.size() > 1 ? staged : user->stage(QStringLiteral(NIMBREL_TRAY_BINARY), root);
        const auto runtime = user->ownedFolder(QStringLiteral("home/runtime"));
        const auto config = user->ownedFolder(QStringLiteral("home/config"));
        for (const auto *step : {&staged, &tray, &runtime, &config}) {
            if (!*step) {
                err << "bench_startup: " << step->error() << "\n";
                return 1;
            }
        }
        home = user->folder() + QStringLiteral("/home");
        command = user->command(*staged);
    } else {
        QDir().mkpath(home + QStringLiteral("/runtime"));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XAUTHORITY"));

    // nm-applet (network-manager-gnome, which scripts/bench installs), the peer whose quiet minute is counted beside
    // Nimbrel's; it runs from the start, so that it has long settled by then.
    QProcess peer;
    peer.setProcessEnvironment(environment);
    peer.setStandardOutputFile(QProcess::nullDevice());
    peer.setStandardErrorFile(QProcess::nullDevice());
    const QString peerBinary = QStringLiteral("/usr/bin/nm-applet");
    if (QFileInfo(peerBinary).isExecutable()) {
        const QStringList peerCommand = user ? user->command(peerBinary, {QStringLiteral("--indicator")})
                                             : QStringList{peerBinary, QStringLiteral("--indicator")};
        // Its item registers before Nimbrel's starts are timed, so that no registration of it is taken for theirs.
        QSignalSpy registered(&host, &test::StatusNotifierHost::StatusNotifierItemRegistered);
        peer.start(peerCommand.first(), peerCommand.mid(1));
        registered.wait(10000);
    }

    QList<double> micros;
    double idleMiB = -1;
    double afterMenuMiB = -1;
    WakeUps quiet;
    WakeUps peerQuiet;
    for (int run = 0; run < runs + 1; ++run) {
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        QSignalSpy registered(&host, &test::StatusNotifierHost::StatusNotifierItemRegistered);
        QElapsedTimer timer;
        timer.start();
        app.start(command.first(), command.mid(1));
        if (!registered.wait(10000)) {
            err << "bench_startup: " << binary << " registered no tray item\n";
            return 1;
        }
        if (run > 0) // the first start warms the disk cache
            micros.append(double(timer.nsecsElapsed()) / 1000.0);
        if (run == runs) {
            waitFor(2000);
            idleMiB = residentMiB(app.processId());
            host.openMenu(registered.first().first().toString());
            waitFor(1000);
            host.closeMenu(registered.first().first().toString());
            afterMenuMiB = residentMiB(app.processId());
            // The minute after the opening, with nothing asked of either program.
            const auto before = contextSwitches(app.processId());
            const auto peerBefore =
                peer.state() == QProcess::Running ? contextSwitches(peer.processId()) : QHash<QString, ThreadCount>();
            waitFor(quietMs);
            quiet = wakeUpsBetween(before, contextSwitches(app.processId()));
            if (peer.state() == QProcess::Running)
                peerQuiet = wakeUpsBetween(peerBefore, contextSwitches(peer.processId()));
        }
        app.terminate();
        app.waitForFinished(5000);
    }

    if (peer.state() == QProcess::Running) {
        peer.terminate();
        peer.waitForFinished(5000);
    }

    const Figures start = figuresOf(micros);
    out << Qt::fixed;
    out.setRealNumberPrecision(1);
    out << "start to tray item registered, median of " << runs << " starts: " << start.median / 1000.0 << " ms  (min "
        << start.min / 1000.0 << ", max " << start.max / 1000.0 << ")\n";
    out << "resident memory, idle after start: " << idleMiB << " MiB; after the first menu opening: " << afterMenuMiB
        << " MiB\n";
    out << "context switches of all threads in a quiet minute after the first menu opening: " << quiet.count;
    if (!quiet.threads.isEmpty())
        out << " (" << quiet.threads.join(QStringLiteral(", ")) << ")";
    if (peerQuiet.count >= 0)
        out << "; nm-applet --indicator, running since the first start: " << peerQuiet.count;
    out << "\n";
    return 0;
}
