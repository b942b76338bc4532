// `nimbrel status` as a whole process against the nmcli calls a script makes for the same answer (the
// profiles, then each profile's DNS), over the first ten profiles of the NetworkManager that the system bus
// leads to. Prints the median, fastest and slowest of each and how many processes each starts.

#include "BenchFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using nimbrel::bench::Figures;
using nimbrel::bench::measure;

namespace {

constexpr int connections = 10;
constexpr int runs = 20;

QByteArray run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
    return process.readAllStandardOutput();
}

void print(const char *what, const Figures &figures, int processes)
{
    std::printf("%-44s median %8.1f ms  (min %.1f, max %.1f)  %d processes\n", what, figures.median / 1000,
                figures.min / 1000, figures.max / 1000, processes);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QList<QByteArray> uuids = run("nmcli", {"-g", "UUID", "connection", "show"}).trimmed().split('\n');
    if (uuids.size() < connections) {
        std::fprintf(stderr, "needs %d profiles, found %lld\n", connections, qlonglong(uuids.size()));
        return 1;
    }

    // Nimbrel shows exactly these ten: a settings file that chooses them.
    QTemporaryDir config;
    QStringList chosen;
    for (int i = 0; i < connections; ++i)
        chosen.append(QStringLiteral("\"%1\"").arg(QString::fromLatin1(uuids.at(i))));
    QDir().mkpath(config.filePath("Nimbrel"));
    QFile settings(config.filePath("Nimbrel/settings.json"));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write(QStringLiteral(R"({"version": 2, "presets": [{"id": "11111111-1111-4111-8111-111111111111",
        "name": "Cloudflare", "servers": ["1.1.1.1", "1.0.0.1"]}], "visibleServices": [%1]})")
                       .arg(chosen.join(", "))
                       .toUtf8());
    settings.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());

    const Figures nimbrel = measure(runs, [&] { run(NIMBREL_BINARY, {"status", "--json"}, environment); });
    const Figures nmcli = measure(runs, [&] {
        run("nmcli", {"-t", "-f", "NAME,UUID,TYPE,ACTIVE", "connection", "show"});
        for (int i = 0; i < connections; ++i)
            run("nmcli", {"-g", "ipv4.dns,ipv6.dns,ipv4.ignore-auto-dns", "connection", "show", uuids.at(i)});
    });
    std::printf("%d connections, %d runs each\n", connections, runs);
    print("nimbrel status --json", nimbrel, 1);
    print("nmcli script (list + one call per connection)", nmcli, connections + 1);
    std::printf("nimbrel status is %.1fx faster (goal: 10x)\n", nmcli.median / nimbrel.median);
    return 0;
}
