#include "application/cli/CommandLine.h"
#include "application/cli/TerminalAgentAuthority.h"
#include "application/shared/SpeedTestSetup.h"
#include "application/shared/TerminalText.h"
#include "application/shared/Translations.h"
#include "core/AppIdentity.h"
#include "core/StoredOptions.h"
#include "platform/linux/AresDNSQueryClient.h"
#include "platform/linux/LookupTargetsReader.h"
#include "platform/linux/NetworkManagerGlobalDns.h"
#include "platform/linux/NetworkManagerStore.h"
#include "platform/linux/PolkitAuthorityBackend.h"
#include "platform/linux/SslDNSOverTLSClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

using namespace nimbrel;

namespace {

void installTranslations()
{
    Translations::install(QLocale::system(), Translations::directory(QStringLiteral(NIMBREL_TRANSLATIONS_RELATIVE)));
}

// `nimbrel` alone is the tray, a program of its own beside this one: a command then loads no more than it needs.
// Returns only when the tray could not be started.
int startTray(int argc, char *argv[])
{
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    const std::filesystem::path tray = (self.parent_path() / NIMBREL_TRAY_RELATIVE).lexically_normal();
    if (!failure)
        ::execv(tray.c_str(), argv);
    const int error = failure ? failure.value() : errno;

    const QCoreApplication app(argc, argv);
    installTranslations();
    const QString text = QCoreApplication::translate(
                             "main", "nimbrel: could not start the tray (%1): %2. Reinstalling Nimbrel puts it back.")
                             .arg(TerminalText::visible(QString::fromStdString(tray.string())),
                                  QString::fromLocal8Bit(std::strerror(error)));
    std::fputs(qPrintable(text + u'\n'), stderr);
    return 1;
}

// Hands what is left in the C library's buffer to standard output and closes it, so that a failure to write the
// last bytes (a full disk, a closed pipe) is seen. Standard output that was never open counts as written.
std::expected<void, QString> closeStandardOutput()
{
    if (std::fflush(stdout) != 0 || (::close(STDOUT_FILENO) != 0 && errno != EBADF))
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

} // namespace

// `nimbrel` with arguments: one command on a QCoreApplication, with no display, tray or session bus. It may run
// as root, where polkit asks nothing.
int main(int argc, char *argv[])
{
    if (argc <= 1)
        return startTray(argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(AppIdentity::name);
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    installTranslations();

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
    std::unique_ptr<NetworkManagerGlobalDns> globalDnsBackend;
    std::unique_ptr<GlobalDnsConfig> globalDns;
    const auto openGlobalDns = [&]() -> GlobalDnsConfig * {
        if (!globalDns) {
            openNetwork(); // the authorization holder
            globalDnsBackend = std::make_unique<NetworkManagerGlobalDns>(NetworkManagerGlobalDns::Reads::once);
            globalDns = std::make_unique<GlobalDnsConfig>(*globalDnsBackend, *authorization);
        }
        return globalDns.get();
    };
    std::unique_ptr<AresDNSQueryClient> dnsClient;
    std::unique_ptr<SslDNSOverTLSClient> tlsClient;
    std::unique_ptr<SpeedTest> speedTest;
    const auto openSpeedTest = [&]() -> SpeedTest & {
        if (!speedTest) {
            const std::unique_ptr<QSettings> storedOptions = StoredOptions::open();
            dnsClient = std::make_unique<AresDNSQueryClient>();
            tlsClient = std::make_unique<SslDNSOverTLSClient>();
            speedTest = std::make_unique<SpeedTest>(*dnsClient, *tlsClient, SpeedTestSetup::options(*storedOptions));
        }
        return *speedTest;
    };
    const auto readTargets = [] {
        return LookupTargetsReader::read(QStringLiteral("/etc/resolv.conf"), std::chrono::seconds(1));
    };
    // What an administrator provides and locks, in the system's configuration folders.
    const auto readManaged = [] { return ManagedConfiguration::read(ManagedConfiguration::systemFolders()); };
    CommandLine commandLine(store, openNetwork, openSpeedTest, in, outStream, errStream, &authority, openGlobalDns,
                            readTargets, readManaged);
    ExitStatus status = commandLine.run(QCoreApplication::arguments().sliced(1));
    // The command has said so already when the stream could not write.
    out.close();
    if (const auto closed = closeStandardOutput(); !closed && outStream.status() == QTextStream::Ok) {
        errStream << "nimbrel: " << CommandLine::unwritableOutput(closed.error()) << '\n';
        errStream.flush();
        if (status == ExitStatus::done)
            status = ExitStatus::failed;
    }
    return int(status);
}
