#pragma once

#include "application/cli/CliCommand.h"
#include "application/cli/ExitStatus.h"
#include "application/cli/TerminalAgentAuthority.h"
#include "core/AppSettings.h"
#include "core/GlobalDnsConfig.h"
#include "core/ManagedConfiguration.h"
#include "core/NetworkConfig.h"
#include "core/SettingsStore.h"
#include "core/SpeedTest.h"
#include "core/SystemResolver.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTextStream>
#include <expected>
#include <functional>
#include <optional>

namespace nimbrel {

// Runs one command of `nimbrel` over the same settings file, visibility rules, matching and network gateway as
// the tray. Results go to `out`, messages and errors to `err` (one line each, "nimbrel: ..."); "-" as a file
// name means `in` or `out`. Names and other text from outside are shown as plain text (TerminalText) except in
// --json documents. A command whose results could not be written to `out` fails, saying why. The store, streams,
// the terminal's agent, and the network and speed test the factories hand out must outlive it.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(nimbrel::CommandLine)

public:
    // Hands out the network gateway; called on first use only, so that presets commands never touch the network.
    using NetworkFactory = std::function<NetworkConfig &()>;
    // Hands out the speed test; called by `test` only.
    using SpeedTestFactory = std::function<SpeedTest &()>;

    // Hands out NetworkManager's global DNS; called by status, use and auto only. None: there is no such thing.
    using GlobalDnsFactory = std::function<GlobalDnsConfig *()>;
    // Reads where the system sends names (SystemResolver::readTargets), blocking; called by `status` only, when a
    // shown connection is active with servers of its own.
    using TargetsReader = std::function<SystemResolver::Targets()>;
    // Reads what the administrator set (ManagedConfiguration); called once, by the commands that use presets.
    // None: nothing is managed.
    using ManagedReader = std::function<ManagedConfiguration()>;

    // `terminalAgents`, the authority under the network when it is one, tells why no password could be asked.
    // Without `targets`, `status` names no one else the system asks.
    CommandLine(SettingsStore &store, NetworkFactory network, SpeedTestFactory speedTest, QIODevice &in,
                QTextStream &out, QTextStream &err, const TerminalAgentAuthority *terminalAgents = nullptr,
                GlobalDnsFactory globalDns = {}, TargetsReader targets = {}, ManagedReader managed = {});

    // Parses the arguments after the program name and runs the command; a usage error prints its line and the
    // usage to `err`.
    ExitStatus run(const QStringList &arguments);
    ExitStatus run(const CliCommand &command);

    // The message, after "nimbrel: ", that standard output could not be written, for `cause`.
    static QString unwritableOutput(const QString &cause);

private:
    ExitStatus status(const CliCommand &command);
    // What `use` or `auto` switches to: the servers (none for automatic DNS) and how they are reached, with the
    // words that name it on `out`.
    struct DnsChoice
    {
        QStringList servers;
        DnsEncryption encryption = DnsEncryption::none;
        QString text;
    };

    ExitStatus change(const CliCommand &command);
    // The preset `use` names, or automatic DNS for `auto`, when the administrator allows it; else the exit
    // status, having said why.
    std::expected<DnsChoice, ExitStatus> chosenDns(const CliCommand &command, const AppSettings &settings,
                                                   const NetworkConfig &network);
    // The connections named with --connection, else the shown ones that are active; else the exit status, having
    // said why.
    std::expected<QList<NetworkServiceInfo>, ExitStatus>
    targetConnections(const CliCommand &command, const AppSettings &settings, const NetworkConfig &network);
    // Applies the choice to one connection and says what happened; notAuthorized when no other connection would
    // fare better.
    ExitStatus changeConnection(NetworkConfig &network, const NetworkServiceInfo &service, const DnsChoice &choice,
                                bool only);
    ExitStatus listPresets(const CliCommand &command);
    ExitStatus exportPresets(const CliCommand &command);
    ExitStatus importPresets(const CliCommand &command);
    // Runs the speed test over the presets to its end, with this thread's event loop.
    ExitStatus testSpeed(const CliCommand &command);

    // The settings, upgraded and with pending names resolved (which needs the network); nothing when the defaults
    // would stand in for a file that could not be read, and then says why on `err`.
    std::optional<AppSettings> loadSettings();
    // As loadSettings(), the settings as they are on disk, without the network.
    std::optional<AppSettings> readSettings();
    std::optional<AppSettings> usable(SettingsStore::Loaded loaded);
    // What the administrator set, read at the first call; a file of theirs that could not be used is named on
    // `err` then.
    const ManagedConfiguration &managed();
    // The presets the user sees and may name: the administrator's, then the user's own (ManagedConfiguration).
    QList<DNSPreset> shownPresets(const AppSettings &settings);
    // The network when NetworkManager can be read; else says why on `err`.
    NetworkConfig *availableNetwork();
    ExitStatus fail(ExitStatus status, const QString &message);
    // Why no authentication agent could ask for the password, and what to do.
    QString noAgentText() const;
    // NetworkManager's global DNS while one is in force.
    std::optional<GlobalDnsState> globalDnsInForce();
    // With a global DNS in force, refuses the change or, with --clear-global, turns it off first; nothing when
    // the change may go ahead, else the exit status, having said why.
    std::optional<ExitStatus> clearGlobalDns(const CliCommand &command, const QList<NetworkServiceInfo> &targets,
                                             const QString &chosen);

    SettingsStore &m_store;
    NetworkFactory m_network;
    SpeedTestFactory m_speedTest;
    QIODevice &m_in;
    QTextStream &m_out;
    QTextStream &m_err;
    const TerminalAgentAuthority *m_terminalAgents;
    GlobalDnsFactory m_globalDns;
    TargetsReader m_targets;
    ManagedReader m_readManaged;
    std::optional<ManagedConfiguration> m_managed;
};

} // namespace nimbrel
