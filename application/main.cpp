#include "application/AppDelegate.h"
#include "application/MessageBoxPresenter.h"
#include "application/SingleInstance.h"
#include "application/SpeedTestSetup.h"
#include "application/Translations.h"
#include "application/cli/CommandLine.h"
#include "application/cli/TerminalAgentAuthority.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/FreedesktopNotifier.h"
#include "platform/linux/LinuxSystemResolver.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace nimbrel;

namespace {

// `nimbrel` with arguments: one command on a QCoreApplication, with no display, tray or session bus. It may run
// as root, where polkit asks nothing.
int runCommandLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    Translations::install(QLocale::system());

    QFile in;
    QFile out;
    QFile err;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly) ||
        !err.open(stderr, QIODevice::WriteOnly))
        return int(ExitStatus::failed);
    QTextStream outStream(&out);
    QTextStream errStream(&err);

    SettingsStore store(SettingsStore::defaultDirectory());
    PolkitAuthorityBackend polkit;
    TerminalAgentAuthority authority(polkit, ::isatty(STDIN_FILENO) == 1);
    std::unique_ptr<NetworkManagerStore> networkStore;
    std::unique_ptr<AuthorizationHolder> authorization;
    std::unique_ptr<NetworkConfig> network;
    const auto openNetwork = [&]() -> NetworkConfig & {
        if (!network) {
            // One command reads once: a snapshot costs less than a client that mirrors all of NetworkManager.
            networkStore = std::make_unique<NetworkManagerStore>(NetworkManagerStore::Reads::snapshot);
            authorization = std::make_unique<AuthorizationHolder>(authority);
            network = std::make_unique<NetworkConfig>(*networkStore, *authorization);
        }
        return *network;
    };
    std::unique_ptr<AresDNSQueryClient> dnsClient;
    std::unique_ptr<SpeedTest> speedTest;
    const auto openSpeedTest = [&]() -> SpeedTest & {
        if (!speedTest) {
            const QSettings defaults(QStringLiteral("Nimbrel"), QStringLiteral("org.nimbrel.Nimbrel"));
            dnsClient = std::make_unique<AresDNSQueryClient>();
            speedTest = std::make_unique<SpeedTest>(*dnsClient, SpeedTestSetup::options(defaults));
        }
        return *speedTest;
    };
    CommandLine commandLine(store, openNetwork, openSpeedTest, in, outStream, errStream);
    return int(commandLine.run(QCoreApplication::arguments().sliced(1)));
}

// A line for the person who started Nimbrel from a terminal.
void printError(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stderr);
}

} // namespace

// Builds the object graph and runs the event loop. Nothing here reads the settings or the network: that
// waits until the menu is first opened. With arguments it is the command line instead.
int main(int argc, char *argv[])
{
    if (argc > 1)
        return runCommandLine(argc, argv);

    // polkit grants root every right without asking, so a tray run as root would change DNS with no prompt, and
    // its settings would land in root's home. Saying so needs no display.
    if (::geteuid() == 0) {
        const QCoreApplication app(argc, argv);
        Translations::install(QLocale::system());
        printError(QCoreApplication::translate(
            "main", "Nimbrel does not run as root: as root it would change DNS without asking for a password, and "
                    "keep its settings in root's home. Start it as your own user; it asks for the administrator "
                    "password when a change needs one."));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.nimbrel.Nimbrel"));
    // A tray application: closing the settings window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    Translations::install(QLocale::system());

    SingleInstance instance;
    if (!instance.acquire()) {
        // One Nimbrel runs already: bring its settings window forward, the visible sign that it is there.
        if (instance.askRunningToShowSettings())
            return 0;
        printError(QCoreApplication::translate("main", "Nimbrel is already running, but it did not answer."));
        return 1;
    }

    QSettings defaults(QStringLiteral("Nimbrel"), QStringLiteral("org.nimbrel.Nimbrel"));
    MessageBoxPresenter alerts;
    PolkitAuthorityBackend authority;
    XdgAutostartLoginItem loginItem(XdgAutostartLoginItem::defaultDirectory(), QCoreApplication::applicationFilePath());
    // The speed test lives as long as Nimbrel runs, and with it the results it keeps for the settings window.
    AresDNSQueryClient dnsClient;
    SpeedTest speedTest(dnsClient, SpeedTestSetup::options(defaults));
    std::unique_ptr<NetworkManagerStore> networkStore;
    const auto openNetworkStore = [&networkStore]() -> NetworkStore & {
        if (!networkStore)
            networkStore = std::make_unique<NetworkManagerStore>();
        return *networkStore;
    };

    // What follows a switch: DNS queries to the new servers (through the speed test's client), what the system's
    // resolver uses, a notification.
    LinuxSystemResolver systemResolver;
    FreedesktopNotifier notifier;
    CheckOptions checkOptions(defaults);

    AppDelegate delegate(
        std::make_unique<MenuController>(SettingsStore::defaultDirectory(), authority, openNetworkStore,
                                         std::make_unique<Updater>(defaults, alerts), alerts, loginItem, speedTest,
                                         SwitchChecking{dnsClient, systemResolver, notifier, checkOptions}),
        std::make_unique<TrayAvailability>(), alerts, defaults);
    QObject::connect(&instance, &SingleInstance::showSettingsRequested, &app, [&delegate] { delegate.showSettings(); });
    QTimer::singleShot(0, &app, [&delegate] { delegate.applicationDidFinishLaunching(); });
    app.exec();
    return 0;
}
