// Saves NumberedSettings::record(first), record(first + 1), ... into a folder, as fast as it can, until it
// is killed. Usage: settings_saver <folder> <first number>. Prints "saving" just before the first save and
// "saved <number>" after each save that returned.

#include "core/SettingsStore.h"
#include "tests/core/NumberedSettings.h"

#include <QElapsedTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#ifdef __linux__
#include <sys/prctl.h>
#endif

int main(int argc, char **argv)
{
    using namespace nimbrel;
    if (argc != 3) {
        std::fprintf(stderr, "usage: settings_saver <folder> <first number>\n");
        return 2;
    }
#ifdef __linux__
    // Never outlive a test that died itself.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    const SettingsStore store(QString::fromLocal8Bit(argv[1]));
    qint64 number = std::strtoll(argv[2], nullptr, 10);

    std::puts("saving");
    std::fflush(stdout);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 120'000) {
        const auto saved = store.save(NumberedSettings::record(number));
        if (!saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.error()));
            return 1;
        }
        std::printf("saved %lld\n", static_cast<long long>(number));
        std::fflush(stdout);
        ++number;
    }
    return 0;
}
