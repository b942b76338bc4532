// How long the speed test takes for 20 presets of 2 servers, 5 queries each (200 queries), from start to end, through
// c-ares against DNS responders of its own: dnsmasq answering at once, then delayed-dns-responder.py answering 20 ms
// late. The goal is under 1 s: the queries run side by side, at most 16 at a time. Prints the median of 10 runs.
//
// Its queries go only to the sandbox's network namespace, which has no route out: started outside it (as
// scripts/bench does), it runs itself again inside it through `scripts/nm-sandbox exec --netns`, for the sandbox
// that NIMBREL_SANDBOX_DIR names. Needs root, as the sandbox does.
#include "BenchFigures.h"
#include "core/SpeedTest.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "tests/support/DelayedDnsResponder.h"
#include "tests/support/DnsResponder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace nimbrel;
using namespace nimbrel::bench;

namespace {

constexpr int runs = 10;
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
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QList<DNSPreset> presets;
    for (int i = 0; i < presetCount; ++i)
        presets.append({QUuid::createUuid(), QStringLiteral("Preset %1").arg(i + 1), servers});

    Run atOnceRun;
    Run lateRun;
    Figures atOnce;
    Figures late;
    {
        auto responder = test::DnsResponder::start(servers);
        if (!responder) {
            err << "bench_speed_test: " << responder.error() << '\n';
            return 1;
        }
        atOnce = measureTests(presets, atOnceRun);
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
    }

    out << Qt::fixed;
    out.setRealNumberPrecision(1);
    out << "speed test, " << presetCount << " presets x " << servers.size() << " servers x 5 queries, median of "
        << runs << " runs (goal: under 1000 ms):\n";
    print(out, "responders answering at once:    ", atOnce, atOnceRun);
    print(out, "responders answering 20 ms late: ", late, lateRun);
    return atOnceRun.answered == atOnceRun.queries && lateRun.answered == lateRun.queries ? 0 : 1;
}
