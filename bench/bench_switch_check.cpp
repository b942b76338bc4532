// How long the checks after a switch take, from the click to the verdict (the notification): against the
// NetworkManager of the sandbox (scripts/bench starts one), with a DNS responder (dnsmasq) inside the sandbox's
// network namespace and a resolv.conf that lists it. Runs itself inside that namespace (nm-sandbox exec --netns),
// so no query can leave this computer. Prints the median, fastest and slowest of 30 switches: the switch itself
// (the click until the menu is free again), the checks on top of it (until the verdict), and the whole.
#include "BenchFigures.h"
#include "application/checks/SwitchFollowUp.h"
#include "application/menu/MenuController.h"
#include "core/SettingsStore.h"
#include "core/SpeedTest.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/LinuxSystemResolver.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "tests/support/DnsResponder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <unistd.h>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int runs = 30;

// Counts the notices: each one is a verdict.
class CountingNotifier final : public DesktopNotifier
{
public:
    int count = 0;
    QString last;
    void notify(const QString &, const QString &body) override
    {
        ++count;
        last = body;
    }
};

// Answers every alert with "Keep"; none is expected.
class KeepingAlerts final : public AlertPresenter
{
public:
    int shown = 0;
    int present(const Alert &) override { return ++shown, 1; }
};

// Starts this program again inside the sandbox's network namespace, unless it runs there already.
void runInsideSandboxNetwork(char *argv[])
{
    if (test::insideSandboxNetwork())
        return;
    const QByteArray script = NIMBREL_SOURCE_DIR "/scripts/nm-sandbox";
    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    ::execl(script.constData(), script.constData(), "exec", "--netns", "--", self.constData(), nullptr);
    std::perror("bench_switch_check: could not run nm-sandbox exec");
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    runInsideSandboxNetwork(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    auto responder = test::DnsResponder::start({QStringLiteral("10.87.1.10"), QStringLiteral("fd00:1::1")});
    if (!responder) {
        err << "bench_switch_check: " << responder.error() << "\n";
        return 1;
    }
    QTemporaryDir folder;
    QFile resolvConf(folder.filePath(QStringLiteral("resolv.conf")));
    if (!resolvConf.open(QIODevice::WriteOnly))
        return 1;
    resolvConf.write("nameserver 10.87.1.10\nnameserver fd00:1::1\n");
    resolvConf.close();

    // Two presets on the responder, switched in turn so that every click is a change.
    AppSettings settings;
    settings.presets = {DNSPreset{QUuid::createUuid(),
                                  QStringLiteral("Both"),
                                  {QStringLiteral("10.87.1.10"), QStringLiteral("fd00:1::1")}},
                        DNSPreset{QUuid::createUuid(), QStringLiteral("IPv4"), {QStringLiteral("10.87.1.10")}}};
    if (const auto saved = SettingsStore(folder.path()).save(settings); !saved) {
        err << "bench_switch_check: " << saved.error() << "\n";
        return 1;
    }

    QSettings storedOptions(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    storedOptions.setValue(QStringLiteral("updates/feedUrl"), QString());
    storedOptions.setValue(QStringLiteral("checks/queryName"), QString::fromLatin1(test::DnsResponder::answeredName));
    CheckOptions options(storedOptions);
    NetworkManagerStore store;
    PolkitAuthorityBackend authority;
    XdgAutostartLoginItem loginItem(folder.filePath(QStringLiteral("autostart")),
                                    QCoreApplication::applicationFilePath());
    KeepingAlerts alerts;
    AresDNSQueryClient queries;
    LinuxSystemResolver resolver(resolvConf.fileName());
    CountingNotifier notifier;
    SpeedTest speedTest(queries);
    MenuController controller(
        folder.path(), authority, [&store]() -> NetworkStore & { return store; },
        std::make_unique<Updater>(storedOptions, alerts), alerts, loginItem, speedTest,
        SwitchChecking{queries, resolver, notifier, options});

    AuthorizationHolder holder(authority);
    std::optional<ServiceID> wiredAuto;
    for (const NetworkServiceInfo &service : NetworkConfig(store, holder).services()) {
        if (service.name == QLatin1StringView("Wired Auto") && service.enabled)
            wiredAuto = service.id;
    }
    if (!wiredAuto) {
        err << "bench_switch_check: no active profile \"Wired Auto\"; start the sandbox with scripts/nm-sandbox "
               "start\n";
        return 1;
    }
    QList<PresetSelection> choices;
    for (const DNSPreset &preset : settings.presets)
        choices.append(PresetSelection{*wiredAuto, preset.servers, preset.name});

    QList<double> switching;
    QList<double> onTop;
    QList<double> whole;
    for (int i = 0; i < runs + 3; ++i) {
        const int before = notifier.count;
        QElapsedTimer clock;
        clock.start();
        controller.selectPreset(choices.at(i % 2));
        const double switched = double(clock.nsecsElapsed()) / 1000.0;
        while (notifier.count == before && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        const double verdict = double(clock.nsecsElapsed()) / 1000.0;
        if (notifier.count == before || !notifier.last.endsWith(QLatin1String("In use by the system."))) {
            err << "bench_switch_check: no verdict, or not the expected one: " << notifier.last << "\n";
            return 1;
        }
        if (i < 3)
            continue; // warming up
        switching.append(switched);
        onTop.append(verdict - switched);
        whole.append(verdict);
    }
    if (alerts.shown > 0) {
        err << "bench_switch_check: the responder did not answer\n";
        return 1;
    }

    const auto print = [&out](const char *what, const Figures &figures) {
        out << what << ": median " << QString::number(figures.median / 1000.0, 'f', 2) << " ms (min "
            << QString::number(figures.min / 1000.0, 'f', 2) << ", max "
            << QString::number(figures.max / 1000.0, 'f', 2) << ")\n";
    };
    out << "checks after a switch, " << runs << " switches of \"Wired Auto\" against a local responder:\n";
    print("  the switch itself (click until the menu is free)", figuresOf(switching));
    print("  the checks on top of it (until the verdict)     ", figuresOf(onTop));
    print("  click to verdict                                ", figuresOf(whole));
    out << "  goal for the checks on top of the switch: under 50 ms\n";
    return 0;
}
