// How fast the tray's menu answers a panel, beside nm-applet's: the panel's client sends AboutToShow(0) and then
// GetLayout(0, -1, []) to the menu an item exports over com.canonical.dbusmenu, as a panel does when the menu is
// opened, and the pair is timed. Nimbrel runs as built (as the tests' unprivileged user when started as root), with
// the settings of bench_menu (20 presets) showing 2 and then 10 connections of the NetworkManager that
// DBUS_SYSTEM_BUS_ADDRESS names; nm-applet (`nm-applet --indicator`, from network-manager-gnome) runs in the
// sandbox's mount namespace (nm-sandbox exec) against the same NetworkManager. Both register with the test panel
// this program plays (the e2e tests' StatusNotifierHost), on the session bus it is given: scripts/bench runs it
// inside dbus-run-session and xvfb-run. Prints medians of 200 pairs; Nimbrel's menu with 2 connections and
// nm-applet's are opened in turns.
#include "BenchFigures.h"
#include "BenchSettings.h"
#include "StatusNotifierHost.h"
#include "core/AuthorizationHolder.h"
#include "core/FileStamp.h"
#include "core/NetworkConfig.h"
#include "core/SettingsStore.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"
#include "tests/support/StagedNimbrel.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextStream>
#include <unistd.h>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int runs = 200;
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// An item on the test panel: its bus name and the path of the menu it exports.
struct PanelItem
{
    QString service;
    QString menuPath;
};

// What one opening of the menu costs the panel, or why it failed.
struct Opening
{
    Figures figures;
    Figures aboutToShow; // of the pair: AboutToShow alone
    qsizetype lines = 0; // of the top level
    qsizetype items = 0; // in all, submenus' included
    QString error;
};

qsizetype countItems(const QList<test::DBusMenuItem> &items)
{
    qsizetype count = items.size();
    for (const test::DBusMenuItem &item : items)
        count += countItems(item.children);
    return count;
}

// One opening as a panel makes it: AboutToShow(0), then GetLayout(0, -1, []); the pair and AboutToShow alone are
// added to the opening's series.
class Opener
{
public:
    explicit Opener(const PanelItem &item) : m_item(item)
    {
        m_aboutToShow =
            QDBusMessage::createMethodCall(item.service, item.menuPath, menuInterface, QStringLiteral("AboutToShow"));
        m_aboutToShow << 0;
        m_getLayout =
            QDBusMessage::createMethodCall(item.service, item.menuPath, menuInterface, QStringLiteral("GetLayout"));
        m_getLayout << 0 << -1 << QStringList();
    }

    void open(bool measured)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QElapsedTimer timer;
        timer.start();
        const QDBusMessage shown = bus.call(m_aboutToShow);
        const qint64 shownNs = timer.nsecsElapsed();
        const QDBusMessage layout = bus.call(m_getLayout);
        const qint64 pairNs = timer.nsecsElapsed();
        for (const QDBusMessage &reply : {shown, layout}) {
            if (reply.type() != QDBusMessage::ReplyMessage)
                m_error = reply.errorMessage();
        }
        if (!measured)
            return;
        m_pairMicros.append(double(pairNs) / 1000.0);
        m_shownMicros.append(double(shownNs) / 1000.0);
    }

    Opening result() const
    {
        Opening opening;
        opening.error = m_error;
        if (!m_pairMicros.isEmpty()) {
            opening.figures = figuresOf(m_pairMicros);
            opening.aboutToShow = figuresOf(m_shownMicros);
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QList<test::DBusMenuItem> menu = test::StatusNotifierHost(bus).openMenu(m_item.service, m_item.menuPath);
        opening.lines = menu.size();
        opening.items = countItems(menu);
        return opening;
    }

private:
    PanelItem m_item;
    QDBusMessage m_aboutToShow;
    QDBusMessage m_getLayout;
    QList<double> m_pairMicros;
    QList<double> m_shownMicros;
    QString m_error;
};

// Opens the items' menus in turns, each first in every other round, so that what the machine does meanwhile falls
// on all of them alike; a few unmeasured rounds first.
QList<Opening> timeOpenings(const QList<PanelItem> &items)
{
    QList<Opener> openers;
    for (const PanelItem &item : items)
        openers.append(Opener(item));
    for (int round = -3; round < runs; ++round) {
        for (qsizetype i = 0; i < openers.size(); ++i)
            openers[(round & 1) ? openers.size() - 1 - i : i].open(round >= 0);
    }
    QList<Opening> openings;
    for (const Opener &opener : std::as_const(openers))
        openings.append(opener.result());
    return openings;
}

// The menu's path, from the item's "Menu" property.
QString menuPathOf(test::StatusNotifierHost &host, const QString &service)
{
    return host.itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
}

std::optional<PanelItem> waitForItem(test::StatusNotifierHost &host, QProcess &process, const QString &name,
                                     QTextStream &err)
{
    QSignalSpy registered(&host, &test::StatusNotifierHost::StatusNotifierItemRegistered);
    if (!process.waitForStarted(10000) || !registered.wait(20000)) {
        err << "bench_panel_menu: " << name << " registered no tray item\n";
        return std::nullopt;
    }
    const QString service = registered.first().first().toString();
    return PanelItem{service, menuPathOf(host, service)};
}

void waitFor(qint64 milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Until the settings file counts as unchanged, the menu reads it at every opening.
void waitUntilSettled()
{
    waitFor(FileStamp::settleNs / 1'000'000 + 100);
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
}

void print(QTextStream &out, const QString &label, const Opening &opening)
{
    out << "  " << label << opening.figures.median / 1000.0 << " ms  (min " << opening.figures.min / 1000.0 << ", max "
        << opening.figures.max / 1000.0 << "; " << opening.lines << " top-level lines, " << opening.items
        << " in all; AboutToShow alone " << opening.aboutToShow.median / 1000.0 << " ms)\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    test::StatusNotifierHost host(QDBusConnection::sessionBus());
    if (!qEnvironmentVariableIsSet("DISPLAY") || !host.start()) {
        err << "bench_panel_menu: needs an X display and a session bus of its own: "
               "dbus-run-session -- xvfb-run -a bench_panel_menu\n";
        return 1;
    }
    if (::geteuid() != 0) {
        err << "bench_panel_menu: run as root (scripts/bench): Nimbrel runs as the tests' unprivileged user\n";
        return 1;
    }

    NetworkManagerStore store;
    PolkitAuthorityBackend authority;
    AuthorizationHolder holder(authority);
    NetworkConfig network(store, holder);
    const QList<NetworkServiceInfo> services = network.services();
    if (services.size() < 10) {
        err << "bench_panel_menu: NetworkManager lists " << services.size()
            << " profiles; start the sandbox with --profiles 40\n";
        return 1;
    }

    const auto user = test::UnprivilegedUser::prepare();
    const auto staged =
        user ? test::StagedNimbrel::prepare(*user, QStringLiteral(NIMBREL_BINARY), QStringLiteral(NIMBREL_TRAY_BINARY),
                                            QStringLiteral(NIMBREL_BUILD_DIR))
             : std::unexpected(user.error());
    if (!staged) {
        err << "bench_panel_menu: " << staged.error() << "\n";
        return 1;
    }
    const QString settingsFolder = staged->home + QStringLiteral("/config/Nimbrel");
    const auto writeSettings = [&](qsizetype shown) {
        const auto saved = SettingsStore(settingsFolder).save(menuSettings(services, shown));
        const auto given = saved ? user->give(settingsFolder + QStringLiteral("/settings.json"))
                                 : std::expected<void, QString>(std::unexpected(saved.error()));
        if (!given)
            err << "bench_panel_menu: cannot write the settings: " << given.error() << "\n";
        return given.has_value();
    };
    if (!writeSettings(2))
        return 1;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), staged->home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), staged->home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), staged->home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // xvfb-run's cookie file is root's alone; scripts/bench's X server takes local clients without one.
    environment.remove(QStringLiteral("XAUTHORITY"));

    QProcess nimbrel;
    nimbrel.setProcessEnvironment(environment);
    nimbrel.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList command = user->command(staged->binary);
    nimbrel.start(command.first(), command.mid(1));
    const std::optional<PanelItem> nimbrelItem = waitForItem(host, nimbrel, QStringLiteral("Nimbrel"), err);
    if (!nimbrelItem) {
        stop(nimbrel);
        return 1;
    }
    // nm-applet's indicator menu, against the same NetworkManager, opened in turns with Nimbrel's.
    Opening applet;
    QProcess appletProcess;
    std::optional<PanelItem> appletItem;
    if (QStandardPaths::findExecutable(QStringLiteral("nm-applet")).isEmpty()) {
        applet.error = QStringLiteral("nm-applet is not installed (network-manager-gnome)");
    } else {
        appletProcess.setProcessChannelMode(QProcess::ForwardedChannels);
        appletProcess.start(
            QStringLiteral(NIMBREL_SOURCE_DIR "/scripts/nm-sandbox"),
            {QStringLiteral("exec"), QStringLiteral("--"), QStringLiteral("nm-applet"), QStringLiteral("--indicator")});
        appletItem = waitForItem(host, appletProcess, QStringLiteral("nm-applet"), err);
        if (!appletItem)
            applet.error = QStringLiteral("it registered no tray item");
    }
    // Long enough for the settings file to count as unchanged, and for nm-applet to fill its menu.
    waitFor(std::max<qint64>(2000, FileStamp::settleNs / 1'000'000 + 100));
    Opening two;
    if (appletItem) {
        const QList<Opening> pair = timeOpenings({*nimbrelItem, *appletItem});
        two = pair.at(0);
        applet = pair.at(1);
    } else {
        two = timeOpenings({*nimbrelItem}).first();
    }
    stop(appletProcess);

    Opening ten;
    ten.error = QStringLiteral("no settings");
    if (writeSettings(10)) {
        waitUntilSettled();
        ten = timeOpenings({*nimbrelItem}).first();
    }
    stop(nimbrel);

    out << Qt::fixed;
    out.setRealNumberPrecision(2);
    out << "D-Bus menu as a panel opens it (AboutToShow(0), then GetLayout(0, -1, [])), median of " << runs
        << " openings, the first two menus opened in turns:\n";
    print(out, QStringLiteral("Nimbrel, 2 connections x 20 presets:   "), two);
    print(out, QStringLiteral("Nimbrel, 10 connections x 20 presets:  "), ten);
    if (applet.error.isEmpty()) {
        print(out, QStringLiteral("nm-applet --indicator (same sandbox):  "), applet);
        if (applet.figures.median > 0)
            out << "  Nimbrel (2 x 20) / nm-applet:          " << two.figures.median / applet.figures.median
                << " (goal: at most 1)\n";
    } else {
        out << "  nm-applet --indicator: not measured: " << applet.error << "\n";
    }
    bool failed = false;
    for (const Opening *opening : {&two, &ten}) {
        if (!opening->error.isEmpty()) {
            err << "bench_panel_menu: Nimbrel's menu did not answer: " << opening->error << "\n";
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
