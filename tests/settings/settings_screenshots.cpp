// Renders the three tabs of the settings window to PNG files, over sample connections and presets held in a
// temporary folder. scripts/settings-screenshots runs it under Xvfb:
//     settings-screenshots <folder>   writes settings-presets.png, settings-connections.png, settings-general.png
#include "application/checks/CheckOptions.h"
#include "application/settings/SettingsView.h"
#include "application/settings/SettingsWindowController.h"
#include "application/shared/Alert.h"
#include "application/updates/Updater.h"
#include "core/SettingsStore.h"
#include "core/SpeedTest.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "tests/support/ScriptedDNSQueryClient.h"
#include "tests/support/TestNetwork.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace nimbrel;

namespace {

// Answers each alert at once with -1 and shows nothing, so no dialog can wait for a click while
// the program runs unattended.
class SilentAlerts final : public AlertPresenter
{
public:
    int present(const Alert &) override { return -1; }
};

} // namespace

int main(int argc, char *argv[])
{
    // Built before the arguments are counted: QApplication takes its own options out of argc and
    // argv, so "-platform offscreen out" still leaves argc at 2.
    QApplication app(argc, argv);
    // Text formatted with the default locale reads the same on any machine. It is set before the
    // window exists because text that is already formatted would not change.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings-screenshots <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    // Declared ahead of what keeps files in it. Locals are destroyed in reverse order, so the
    // controller goes first, storedOptions can still write its file, and the folder is removed
    // after that.
    QTemporaryDir dir;
    test::TestNetwork net;
    net.store.addService({ServiceID("1"), "Home Wi-Fi", "IEEE80211", "wlp2s0", true}, {"1.1.1.1", "1.0.0.1"});
    net.store.addService({ServiceID("2"), "Wired connection 1", "Ethernet", "enp3s0", true});
    // Has the name of service 2 but another id and device, so the sample holds two connections
    // that read alike.
    net.store.addService({ServiceID("5"), "Wired connection 1", "Ethernet", "enp0s31f6", false});
    net.store.addService({ServiceID("3"), "Office VPN", "WireGuard", "", false});
    net.store.addService({ServiceID("4"), "Phone Hotspot", "IEEE80211", "", false});

    SettingsStore store(dir.filePath("Nimbrel"));
    AppSettings settings;
    settings.presets = {
        DNSPreset{QUuid::createUuid(), "Cloudflare", {"1.1.1.1", "1.0.0.1"}},
        DNSPreset{QUuid::createUuid(), "Quad9", {"9.9.9.9", "149.112.112.112", "2620:fe::fe"}},
        DNSPreset{QUuid::createUuid(), "Router", {"192.168.1.1"}},
    };
    // Saved before the controller is built, which is given the store and not these settings.
    // Without this step the pictures would not show the three presets.
    if (const auto saved = store.save(settings); !saved) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.error()));
        return 1;
    }

    QSettings storedOptions(dir.filePath("updater.ini"), QSettings::IniFormat);
    storedOptions.setValue("updates/feedUrl", QString());
    // A fixed moment in place of the current time keeps the pictures comparable from run to run.
    // It is stored before the updater is built over these options.
    storedOptions.setValue("updates/lastCheckDate",
                           QDateTime(QDate(2026, 3, 2), QTime(9, 41), Qt::UTC).toString(Qt::ISODateWithMs));
    SilentAlerts alerts;
    Updater updater(storedOptions, alerts);
    XdgAutostartLoginItem loginItem(dir.filePath("autostart"), QCoreApplication::applicationFilePath());

    test::ScriptedDNSQueryClient dnsClient;
    SpeedTest speedTest(dnsClient);
    CheckOptions checkOptions(storedOptions);

    SettingsWindowController controller(store, net.config, updater, loginItem, speedTest, &checkOptions);
    controller.show();
    SettingsView &window = *controller.window();

    const QStringList names{"settings-presets.png", "settings-connections.png", "settings-general.png"};
    // The names are matched to the tabs by index alone. If the tabs are reordered, the pictures
    // are still written, but under the wrong names.
    for (int tab = 0; tab < names.size(); ++tab) {
        window.tabs()->setCurrentIndex(tab);
        // Lets the layout and paint events of the tab switch run before the window is grabbed.
        QApplication::processEvents();
        const QString path = out.filePath(names[tab]);
        // The format follows from the .png suffix. The folder is not created here, so a missing
        // one ends the run with 1, and pictures already written stay.
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        QTextStream(stdout) << path << Qt::endl;
    }
    return 0;
}
