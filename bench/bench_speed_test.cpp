// How long the speed test takes for 20 presets of 2 servers, 5 queries each (200 queries), from start to end, through
// c-ares against DNS responders of its own: dnsmasq answering at once, then delayed-dns-responder.py answering 20 ms
// late. The goal is under 1 s: the queries run side by side, at most 16 at a time. Prints the median of 10 runs.
//
// Then the figures themselves, the servers' medians, as the settings window meets them (its Test Speed button, the
// window drawing each figure as it comes in) beside those of `nimbrel test --json` for the same presets, with the
// same responders: the window's thread adds nothing to them, so both should be alike.
//
// Its queries go only to the sandbox's network namespace, which has no route out: started outside it (as
// scripts/bench does), it runs itself again inside it through `scripts/nm-sandbox exec --netns`, for the sandbox
// that NIMBREL_SANDBOX_DIR names. Needs root, as the sandbox does.
#include "BenchFigures.h"
#include "application/settings/PresetsTab.h"
#include "application/settings/SettingsView.h"
#include "application/settings/SettingsWindowController.h"
#include "application/settings/SpeedTestPanel.h"
#include "application/shared/SpeedTestSetup.h"
#include "application/updates/Updater.h"
#include "core/AuthorizationHolder.h"
#include "core/NetworkConfig.h"
#include "core/SettingsStore.h"
#include "core/SpeedTest.h"
#include "core/StoredOptions.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"
#include "platform/linux/SslDNSOverTLSClient.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "tests/support/DelayedDnsResponder.h"
#include "tests/support/DnsResponder.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int runs = 10;
constexpr int figureRuns = 5;
constexpr int presetCount = 20;
constexpr int lateBy = 20; // ms
const QStringList servers{QStringLiteral("10.87.1.10"), QStringLiteral("10.87.2.10")};
constexpr char insideFlag[] = "--inside-sandbox-network";

// Runs this program again inside the sandbox's network namespace; returns only when that cannot start.
int runInsideSandboxNetwork(char *argv[])
{
    const QByteArray self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toLocal8Bit();
    const QByteArray sandbox = NIMBREL_SOURCE_DIR "/scripts/nm-sandbox";
    const char *arguments[] = {sandbox.constData(), "exec", "--netns", "--", self.constData(), insideFlag, nullptr};
    ::execv(sandbox.constData(), const_cast<char *const *>(arguments));
    std::fprintf(stderr, "%s: could not run %s: %s\n", argv[0], sandbox.constData(), std::strerror(errno));
    return 1;
}

struct Run
{
    qsizetype answered = 0;
    qsizetype queries = 0;
    qsizetype mostInFlight = 0;
};

// Measures whole tests of the presets; `last` says how the last one went.
Figures measureTests(const QList<DNSPreset> &presets, Run &last)
{
    AresDNSQueryClient client;
    SpeedTest test(client, {QStringLiteral("nimbrel.test"), 5, std::chrono::seconds(2), 16});
    QObject::connect(&test, &SpeedTest::progressed, &test,
                     [&] { last.mostInFlight = std::max(last.mostInFlight, client.pending()); });
    return measure(runs, [&] {
        last = {};
        QEventLoop loop;
        QObject::connect(&test, &SpeedTest::finished, &loop, &QEventLoop::quit);
        test.start(presets);
        loop.exec();
        for (const PresetSpeed &preset : test.last()->presets) {
            last.queries += preset.total;
            for (const ServerSpeed &server : preset.perServer)
                last.answered += server.answered;
        }
    });
}

// Answers every alert with its first button; none is expected.
class FirstButtonAlerts final : public AlertPresenter
{
public:
    int present(const Alert &) override { return 0; }
};

// The settings window over the presets, as the tray opens it, and `nimbrel test` of the built binary reading the
// same settings: each measures the presets `figureRuns` times. The figures are the servers' medians, in ms.
class FigureRig
{
public:
    // The error says what is missing.
    std::expected<void, QString> prepare(const QList<DNSPreset> &presets)
    {
        AppSettings settings;
        settings.presets = presets;
        if (const auto saved = m_store.save(settings); !saved)
            return std::unexpected(saved.error());
        m_storedOptions.setValue(StoredOptions::speedTestDomain.key, QStringLiteral("nimbrel.test"));
        m_storedOptions.setValue(QStringLiteral("updates/feedUrl"), QString());
        m_storedOptions.sync();
        m_speedTest = std::make_unique<SpeedTest>(m_dnsClient, m_tlsClient, SpeedTestSetup::options(m_storedOptions));
        m_updater = std::make_unique<Updater>(m_storedOptions, m_alerts);
        m_window =
            std::make_unique<SettingsWindowController>(m_store, m_network, *m_updater, m_loginItem, *m_speedTest);
        m_window->show();
        return {};
    }

    QList<double> inWindow()
    {
        QList<double> figures;
        for (int i = 0; i < figureRuns; ++i) {
            QEventLoop loop;
            QObject::connect(m_speedTest.get(), &SpeedTest::finished, &loop, &QEventLoop::quit);
            m_window->window()->presetsTab()->speedTestPanel()->testButton()->click();
            loop.exec();
            for (const PresetSpeed &preset : m_speedTest->last()->presets) {
                for (const ServerSpeed &server : preset.perServer) {
                    if (server.median)
                        figures.append(double(server.median->count()) / 1000.0);
                }
            }
        }
        return figures;
    }

    // Empty when it failed; `err` then says why.
    QList<double> fromCommandLine(QTextStream &err)
    {
        QList<double> figures;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.path());
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        for (int i = 0; i < figureRuns; ++i) {
            QProcess nimbrel;
            nimbrel.setProcessEnvironment(environment);
            // Waited for in the event loop, which reads what the responders log meanwhile: a responder whose log
            // is not read stops answering.
            QEventLoop loop;
            QObject::connect(&nimbrel, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(std::chrono::seconds(60), &loop, &QEventLoop::quit);
            nimbrel.start(QStringLiteral(NIMBREL_BINARY), {QStringLiteral("test"), QStringLiteral("--json")});
            loop.exec();
            if (nimbrel.state() != QProcess::NotRunning || nimbrel.exitStatus() != QProcess::NormalExit ||
                nimbrel.exitCode() != 0) {
                err << "bench_speed_test: nimbrel test failed: " << nimbrel.readAllStandardError() << '\n';
                return {};
            }
            const QJsonArray presets = QJsonDocument::fromJson(nimbrel.readAllStandardOutput())
                                           .object()
                                           .value(QStringLiteral("presets"))
                                           .toArray();
            for (const QJsonValue &preset : presets) {
                for (const QJsonValue &server : preset.toObject().value(QStringLiteral("perServer")).toArray()) {
                    const QJsonValue median = server.toObject().value(QStringLiteral("medianMs"));
                    if (median.isDouble())
                        figures.append(median.toDouble());
                }
            }
        }
        return figures;
    }

private:
    QTemporaryDir m_folder;
    SettingsStore m_store{m_folder.filePath(QStringLiteral("Nimbrel"))};
    // Where `nimbrel test` reads the speed test's domain.
    QSettings m_storedOptions{m_folder.filePath(QStringLiteral("Nimbrel/org.nimbrel.Nimbrel.conf")),
                              QSettings::IniFormat};
    NetworkManagerStore m_networkStore;
    PolkitAuthorityBackend m_authority;
    AuthorizationHolder m_holder{m_authority};
    NetworkConfig m_network{m_networkStore, m_holder};
    XdgAutostartLoginItem m_loginItem{m_folder.filePath(QStringLiteral("autostart")),
                                      QCoreApplication::applicationFilePath()};
    FirstButtonAlerts m_alerts;
    AresDNSQueryClient m_dnsClient;
    SslDNSOverTLSClient m_tlsClient;
    std::unique_ptr<SpeedTest> m_speedTest;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<SettingsWindowController> m_window;
};

void printFigures(QTextStream &out, const char *what, const QList<double> &window, const QList<double> &commandLine)
{
    const auto line = [&out](const QList<double> &figures) {
        if (figures.isEmpty()) {
            out << "none";
            return;
        }
        const Figures f = figuresOf(figures);
        out << f.median << " ms (min " << f.min << ", max " << f.max << ')';
    };
    out << "  " << what << "window ";
    line(window);
    out << ";  nimbrel test ";
    line(commandLine);
    out << '\n';
}

void print(QTextStream &out, const char *what, const Figures &figures, const Run &run)
{
    out << "  " << what << figures.median / 1000.0 << " ms  (min " << figures.min / 1000.0 << ", max "
        << figures.max / 1000.0 << "); " << run.answered << " of " << run.queries << " answered, at most "
        << run.mostInFlight << " in flight\n";
}

} // namespace

int main(int argc, char *argv[])
{
    const bool relaunched = argc > 1 && std::strcmp(argv[1], insideFlag) == 0;
    if (!test::insideSandboxNetwork()) {
        if (relaunched) {
            std::fprintf(stderr, "bench_speed_test: %s\n", qPrintable(test::insideSandboxNetwork().error()));
            return 1;
        }
        return runInsideSandboxNetwork(argv);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QList<DNSPreset> presets;
    for (int i = 0; i < presetCount; ++i)
        presets.append({QUuid::createUuid(), QStringLiteral("Preset %1").arg(i + 1), servers});

    Run atOnceRun;
    Run lateRun;
    Figures atOnce;
    Figures late;
    FigureRig rig;
    if (const auto prepared = rig.prepare(presets); !prepared) {
        err << "bench_speed_test: " << prepared.error() << '\n';
        return 1;
    }
    QList<double> atOnceWindow;
    QList<double> atOnceCommandLine;
    QList<double> lateWindow;
    QList<double> lateCommandLine;
    {
        auto responder = test::DnsResponder::start(servers);
        if (!responder) {
            err << "bench_speed_test: " << responder.error() << '\n';
            return 1;
        }
        atOnce = measureTests(presets, atOnceRun);
        atOnceWindow = rig.inWindow();
        atOnceCommandLine = rig.fromCommandLine(err);
    }
    {
        QList<test::DelayedDnsResponder::Listener> listeners;
        for (const QString &server : servers)
            listeners.append({server, {lateBy}});
        auto responder = test::DelayedDnsResponder::start(listeners);
        if (!responder) {
            err << "bench_speed_test: " << responder.error() << '\n';
            return 1;
        }
        late = measureTests(presets, lateRun);
        lateWindow = rig.inWindow();
        lateCommandLine = rig.fromCommandLine(err);
    }

    out << Qt::fixed;
    out.setRealNumberPrecision(1);
    out << "speed test, " << presetCount << " presets x " << servers.size() << " servers x 5 queries, median of "
        << runs << " runs (goal: under 1000 ms):\n";
    print(out, "responders answering at once:    ", atOnce, atOnceRun);
    print(out, "responders answering 20 ms late: ", late, lateRun);
    out.setRealNumberPrecision(2);
    out << "the servers' medians, " << figureRuns << " tests each, as the settings window shows them and as nimbrel "
        << "test prints them:\n";
    printFigures(out, "responders answering at once:    ", atOnceWindow, atOnceCommandLine);
    printFigures(out, "responders answering 20 ms late: ", lateWindow, lateCommandLine);
    const bool figures = !atOnceCommandLine.isEmpty() && !lateCommandLine.isEmpty();
    return atOnceRun.answered == atOnceRun.queries && lateRun.answered == lateRun.queries && figures ? 0 : 1;
}
