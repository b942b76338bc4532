#include "application/shared/SpeedTestSetup.h"
#include "application/shared/Translations.h"
#include "application/tray/AppDelegate.h"
#include "application/tray/AppIcon.h"
#include "application/tray/MessageBoxPresenter.h"
#include "application/tray/SingleInstance.h"
#include "core/AppIdentity.h"
#include "core/StoredOptions.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/FreedesktopNotifier.h"
#include "platform/linux/LinuxSystemResolver.h"
#include "platform/linux/NetworkManagerGlobalDns.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"
#include "platform/linux/ResolvedLinkResolver.h"
#include "platform/linux/SslDNSOverTLSClient.h"
#include "platform/linux/StatusNotifierPanelItem.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <glib.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace nimbrel;

namespace {

void installTranslations()
{
    Translations::install(QLocale::system(), Translations::directory(QStringLiteral(NIMBREL_TRANSLATIONS_RELATIVE)));
}

// What launch at login starts: the `nimbrel` command beside this program when there is one (the name people know,
// and the same whichever folder an update puts the tray in), else this program itself.
QString loginCommand()
{
    const QFileInfo command(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(NIMBREL_COMMAND_RELATIVE)));
    return command.isExecutable() ? command.canonicalFilePath() : QCoreApplication::applicationFilePath();
}

// A line for the person who started Nimbrel from a terminal.
void printError(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stderr);
}

// Builds the object graph and runs the event loop. Sets `restartProgram` when Nimbrel is to start anew (the tray's
// kind changed, TrayPlan); everything here, the one-instance lock included, is gone by the time that happens.
int runTray(int &argc, char *argv[], QString &restartProgram)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppIdentity::name);
    QApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    QApplication::setDesktopFileName(AppIdentity::id);
    QApplication::setWindowIcon(AppIcon::icon());
    // A tray application: closing the settings window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    installTranslations();

    SingleInstance instance;
    if (!instance.acquire()) {
        // One Nimbrel runs already: bring its settings window forward, the visible sign that it is there.
        if (instance.askRunningToShowSettings())
            return 0;
        printError(QCoreApplication::translate("main", "Nimbrel is already running, but it did not answer."));
        return 1;
    }

    const std::unique_ptr<QSettings> storedOptions = StoredOptions::open();
    MessageBoxPresenter alerts;
    PolkitAuthorityBackend authority;
    XdgAutostartLoginItem loginItem(XdgAutostartLoginItem::defaultDirectory(), loginCommand());
    // The speed test lives as long as Nimbrel runs, and with it the results it keeps for the settings window.
    AresDNSQueryClient dnsClient;
    SslDNSOverTLSClient tlsClient;
    SpeedTest speedTest(dnsClient, tlsClient, SpeedTestSetup::options(*storedOptions));
    std::unique_ptr<NetworkManagerStore> networkStore;
    const auto openNetworkStore = [&networkStore]() -> NetworkStore & {
        if (!networkStore)
            networkStore = std::make_unique<NetworkManagerStore>();
        return *networkStore;
    };

    // What follows a switch: DNS queries to the new servers (through the speed test's client), what the system's
    // resolver uses, a notification.
    LinuxSystemResolver systemResolver;
    // Encrypted presets: asked through systemd-resolved on the connection's link.
    ResolvedLinkResolver linkResolver;
    FreedesktopNotifier notifier;
    CheckOptions checkOptions(*storedOptions);
    // NetworkManager's global DNS, followed once the menu first reads it.
    NetworkManagerGlobalDns globalDns;

    // The icon and menu a panel draws: Nimbrel's own StatusNotifierItem, whose menu answers a panel from what it
    // built the last time the menu changed.
    const auto makePanelItem = []() -> std::unique_ptr<PanelItem> {
        auto item =
            StatusNotifierPanelItem::start(QCoreApplication::applicationName(), QCoreApplication::applicationName());
        if (!item) {
            printError(QCoreApplication::translate("main", "Nimbrel could not put its own icon on the panel (%1) and "
                                                           "uses Qt's instead.")
                           .arg(item.error()));
            return nullptr;
        }
        return std::move(*item);
    };
    AppDelegate delegate(
        std::make_unique<MenuController>(
            SettingsStore::defaultDirectory(), authority, openNetworkStore,
            std::make_unique<Updater>(*storedOptions, alerts), alerts, loginItem, speedTest,
            SwitchChecking{dnsClient, systemResolver, notifier, checkOptions, &linkResolver}, &globalDns),
        std::make_unique<TrayAvailability>(), makePanelItem, alerts, *storedOptions, [&restartProgram] {
            restartProgram = QCoreApplication::applicationFilePath();
            QCoreApplication::exit(0);
        });
    QObject::connect(&instance, &SingleInstance::showSettingsRequested, &app, [&delegate] { delegate.showSettings(); });
    QTimer::singleShot(0, &app, [&delegate] { delegate.applicationDidFinishLaunching(); });
    // A thread GLib started for a task (connecting to the system bus, say) ends once the task is done, rather than
    // waiting idle for the next and waking the process after a quarter of a minute only to end then.
    g_thread_pool_set_max_unused_threads(0);
    app.exec();
    return 0;
}

} // namespace

// The tray, which `nimbrel` without arguments starts. Builds the object graph and runs the event loop. Nothing here
// reads the settings or the network: that waits until the menu is first opened.
int main(int argc, char *argv[])
{
    // polkit grants root every right without asking, so a tray run as root would change DNS with no prompt, and
    // its settings would land in root's home. Saying so needs no display.
    if (::geteuid() == 0) {
        const QCoreApplication app(argc, argv);
        installTranslations();
        printError(QCoreApplication::translate(
            "main", "Nimbrel does not run as root: as root it would change DNS without asking for a password, and "
                    "keep its settings in root's home. Start it as your own user; it asks for the administrator "
                    "password when a change needs one."));
        return 1;
    }

    // QApplication takes its own options out of argv: a restart is given them again.
    const std::vector<std::string> arguments(argv, argv + argc);
    QString restartProgram;
    const int code = runTray(argc, argv, restartProgram);
    if (restartProgram.isEmpty())
        return code;
    std::vector<char *> restartArguments;
    for (const std::string &argument : arguments)
        restartArguments.push_back(const_cast<char *>(argument.c_str()));
    restartArguments.push_back(nullptr);
    ::execv(QFile::encodeName(restartProgram).constData(), restartArguments.data());
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    const QCoreApplication app(argc, argv);
    installTranslations();
    printError(QCoreApplication::translate("main", "Nimbrel could not start anew for the new system tray (%1): %2")
                   .arg(restartProgram, reason));
    return 1;
}
