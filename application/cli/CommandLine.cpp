/*
 * Carries out one command and reports its result as an exit status. The arguments go through
 * CliParser, then run() hands the command to one method, flushes the output and checks that it
 * could be written. Results go to m_out, while errors, notices and confirmations of import and
 * export go to m_err, so output can be piped. Methods that change something do their checks first
 * and write last. The administrator's configuration is read on first use and kept in m_managed;
 * settings are loaded anew by each command that needs them.
 */
#include "application/cli/CommandLine.h"

#include "application/cli/CliJson.h"
#include "application/cli/CliParser.h"
#include "application/cli/ConnectionStatus.h"
#include "application/shared/ChangeTexts.h"
#include "application/shared/EncryptionTexts.h"
#include "application/shared/GlobalDnsTexts.h"
#include "application/shared/LookupTexts.h"
#include "application/shared/SpeedTexts.h"
#include "application/shared/TerminalText.h"
#include "core/DnsSwitch.h"
#include "core/OtherServers.h"
#include "core/PresetTransfer.h"
#include "core/ServiceFilter.h"
#include "core/ServiceNames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>

namespace nimbrel {

namespace {

// The table's counterpart of the JSON "dns" and "servers" members: one cell with either the
// servers or a translated word in their place.
QString dnsText(const DNSReadResult &dns)
{
    switch (dns.kind) {
    case DNSReadResult::Kind::servers:
        if (dns.encryption != DnsEncryption::none) {
            //: A connection's servers, then how their lookups are encrypted ("🔒 TLS")
            return CommandLine::tr("%1 · %2").arg(dns.servers.join(QStringLiteral(", ")),
                                                  EncryptionTexts::mark(dns.encryption));
        }
        return dns.servers.join(QStringLiteral(", "));
    case DNSReadResult::Kind::unrecognizedService:
        return CommandLine::tr("unavailable");
    case DNSReadResult::Kind::notConfigured:
        break;
    }
    return CommandLine::tr("automatic");
}

QString presetText(const ConnectionStatus &connection)
{
    // A dash keeps the column filled, so a connection without a matching preset is not mistaken
    // for one whose preset has an empty name.
    if (!connection.preset)
        return QStringLiteral("-");
    if (connection.match == PresetMatchKind::partial)
        return CommandLine::tr("%1 (partly)").arg(connection.preset->name);
    return connection.preset->name;
}

// Rows of cells as columns two spaces apart; the last column is not padded. Cells are shown as plain text (names
// come from outside), and the columns are as wide as what is shown.
QString table(QList<QStringList> rows)
{
    for (QStringList &row : rows) {
        for (QString &cell : row)
            cell = TerminalText::visible(cell);
    }
    // One width per column, grown as longer rows are met, so the rows need not have equally many
    // cells. For a column with "DNS" and "automatic" the width ends at 9.
    QList<qsizetype> widths;
    for (const QStringList &row : std::as_const(rows)) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths.append(0);
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    }
    QString text;
    for (const QStringList &row : std::as_const(rows)) {
        QStringList cells;
        // A row's last cell stays unpadded. leftJustified() does not cut, and no cell is longer
        // than its column's width.
        for (qsizetype i = 0; i < row.size(); ++i)
            cells.append(i + 1 < row.size() ? row.at(i).leftJustified(widths.at(i)) : row.at(i));
        QString line = cells.join(QStringLiteral("  "));
        // An empty last cell would leave the separator and the padding before it at the end of the
        // line, as in the preset list for a preset the administrator does not provide.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
    }
    return text;
}

// The presets whose id is the text, else whose name is it in any case.
QList<DNSPreset> presetsNamed(const QList<DNSPreset> &presets, const QString &text)
{
    QList<DNSPreset> found;
    // Text that is not a UUID gives a null id. The test for it below keeps an ordinary name from
    // matching a preset whose own id is null.
    const QUuid id = QUuid::fromString(text);
    for (const DNSPreset &preset : presets) {
        // An id match returns at once and drops names collected so far, so an id stays unambiguous
        // even if another preset uses that text as its name. Several presets of one name are all
        // returned, and the caller refuses to choose between them.
        if (!id.isNull() && preset.id == id)
            return {preset};
        if (preset.name.compare(text, Qt::CaseInsensitive) == 0)
            found.append(preset);
    }
    return found;
}

// The services whose UUID is the text, else whose name is it exactly, else in any case.
QList<NetworkServiceInfo> servicesNamed(const QList<NetworkServiceInfo> &services, const QString &text)
{
    // Two lists, so that exact spelling settles what case alone would leave open: with connections
    // "Home" and "home", the text "home" finds just the second, while "HOME" finds both.
    QList<NetworkServiceInfo> exact;
    QList<NetworkServiceInfo> folded;
    for (const NetworkServiceInfo &service : services) {
        if (service.id.raw.compare(text, Qt::CaseInsensitive) == 0)
            return {service};
        if (service.name == text)
            exact.append(service);
        else if (service.name.compare(text, Qt::CaseInsensitive) == 0)
            folded.append(service);
    }
    return exact.isEmpty() ? folded : exact;
}

} // namespace

// The streams and the input device cannot be copied, so they must outlive this object. The network
// and speed test factories are called without a test and must be set. The agent pointer and the
// last three functions may be empty; the code then goes on without what they would supply.
CommandLine::CommandLine(SettingsStore &store, NetworkFactory network, SpeedTestFactory speedTest, QIODevice &in,
                         QTextStream &out, QTextStream &err, const TerminalAgentAuthority *terminalAgents,
                         GlobalDnsFactory globalDns, TargetsReader targets, ManagedReader managed)
    : m_store(store), m_network(std::move(network)), m_speedTest(std::move(speedTest)), m_in(in), m_out(out),
      m_err(err), m_terminalAgents(terminalAgents), m_globalDns(std::move(globalDns)), m_targets(std::move(targets)),
      m_readManaged(std::move(managed))
{}

ExitStatus CommandLine::run(const QStringList &arguments)
{
    const auto command = CliParser::parse(arguments);
    if (!command) {
        // The reason stays in sight; the whole help is one command away.
        m_err << "nimbrel: " << command.error() << '\n' << tr("Try \"nimbrel --help\" for more information.") << '\n';
        // This path returns before the flush at the end of the other run(), so it needs its own.
        m_err.flush();
        return ExitStatus::usage;
    }
    return run(*command);
}

ExitStatus CommandLine::run(const CliCommand &command)
{
    ExitStatus result = ExitStatus::done;
    switch (command.kind) {
    case CliCommand::Kind::help:
        m_out << CliParser::usage();
        break;
    case CliCommand::Kind::version:
        m_out << "nimbrel " << QCoreApplication::applicationVersion() << '\n';
        break;
    case CliCommand::Kind::status:
        result = status(command);
        break;
    case CliCommand::Kind::use:
    case CliCommand::Kind::automatic:
        result = change(command);
        break;
    case CliCommand::Kind::presets:
        result = listPresets(command);
        break;
    case CliCommand::Kind::presetsExport:
        result = exportPresets(command);
        break;
    case CliCommand::Kind::presetsImport:
        result = importPresets(command);
        break;
    case CliCommand::Kind::speedTest:
        result = testSpeed(command);
        break;
    }
    // A text stream buffers, so a full disk or a closed pipe may show up only when the buffer is
    // written out. The status is therefore read after the flush, not before.
    m_out.flush();
    if (m_out.status() != QTextStream::Ok) {
        const QString cause = m_out.device() ? m_out.device()->errorString() : QString();
        const ExitStatus failed = fail(ExitStatus::failed, unwritableOutput(TerminalText::visible(cause)));
        // A write error replaces success but not an earlier failure: a change refused for lack of
        // authorization still ends with that status.
        if (result == ExitStatus::done)
            result = failed;
    }
    m_err.flush();
    return result;
}

QString CommandLine::unwritableOutput(const QString &cause)
{
    return tr("could not write to standard output: %1").arg(cause);
}

// Chooses the advice by the reason the terminal agent gives. With no agent object or no reason,
// the general text is used; a missing terminal leaves the switch and gets the last text.
QString CommandLine::noAgentText() const
{
    const auto why = m_terminalAgents ? m_terminalAgents->noAgent() : std::nullopt;
    if (!why) {
        return tr("No authentication agent is running to ask for an administrator password. Start your desktop's "
                  "polkit authentication agent, or run the command in a terminal, where it asks for the password "
                  "itself.");
    }
    switch (*why) {
    case TerminalAgentAuthority::NoAgent::notInstalled:
        return tr("No authentication agent is running to ask for an administrator password, and polkit's text "
                  "agent pkttyagent, which would ask on this terminal, is not installed. Install the package "
                  "polkitd, or start your desktop's polkit authentication agent.");
    case TerminalAgentAuthority::NoAgent::notRegistered:
        return tr("No authentication agent is running to ask for an administrator password, and polkit's text "
                  "agent pkttyagent could not take its place on this terminal: it ended or did not register with "
                  "polkit in time. Start your desktop's polkit authentication agent, or try again.");
    case TerminalAgentAuthority::NoAgent::noTerminal:
        break;
    }
    return tr("No authentication agent is running to ask for an administrator password, and there is no terminal "
              "to ask on. Run the command in a terminal, where it asks for the password itself, or start your "
              "desktop's polkit authentication agent.");
}

// Returns the status it was given, so a caller can report and return in one statement. It does not
// flush; run() does that after the command has ended.
ExitStatus CommandLine::fail(ExitStatus status, const QString &message)
{
    m_err << "nimbrel: " << message << '\n';
    return status;
}

const ManagedConfiguration &CommandLine::managed()
{
    // Read at most once per object, so each problem in the administrator's files is printed once
    // however often this is called. Without a reader an empty configuration stands in.
    if (!m_managed) {
        m_managed = m_readManaged ? m_readManaged() : ManagedConfiguration{};
        for (const QString &problem : std::as_const(m_managed->problems))
            m_err << "nimbrel: " << TerminalText::visible(problem) << '\n';
    }
    return *m_managed;
}

// For display. When a preset is to be applied, chosenDns() searches allWith() instead.
QList<DNSPreset> CommandLine::shownPresets(const AppSettings &settings)
{
    return managed().shownWith(settings.presets);
}

// Used by the commands that look at or change connections, and by the import, which saves the
// settings again.
std::optional<AppSettings> CommandLine::loadSettings()
{
    // Names from an old settings file are resolved as the menu resolves them, which needs the network.
    return usable(m_store.loadReporting(ServiceNames::resolver(m_network)));
}

// Passes no resolver, so listing and exporting presets and testing their speed do not call
// m_network here.
std::optional<AppSettings> CommandLine::readSettings()
{
    return usable(m_store.loadReporting());
}

// Both loaders end here, so the messages are the same for each command. An empty result means the
// reason has already been written; the caller just returns a failure.
std::optional<AppSettings> CommandLine::usable(SettingsStore::Loaded loaded)
{
    // A file that could not be used is gone from its place now: said once, and the defaults stand in.
    if (loaded.movedAside) {
        m_err << "nimbrel: " << TerminalText::visible(*loaded.movedAside) << '\n';
        m_err.flush();
    }
    // A command never acts on defaults that stand in for the user's settings.
    if (loaded.defaultsReason) {
        fail(ExitStatus::failed, TerminalText::visible(*loaded.defaultsReason));
        return std::nullopt;
    }
    return std::move(loaded.settings);
}

// Returns null after reporting why, so callers must not print a second message. A non-null pointer
// refers to the object the factory handed out and is not owned here.
NetworkConfig *CommandLine::availableNetwork()
{
    NetworkConfig &network = m_network();
    const NetworkStore::Availability availability = network.availability();
    if (availability == NetworkStore::Availability::available)
        return &network;
    fail(ExitStatus::failed, ChangeTexts::unavailableText(availability));
    return nullptr;
}

ExitStatus CommandLine::status(const CliCommand &command)
{
    // Checked before the settings are loaded, because resolving old names in them may need the
    // network.
    NetworkConfig *network = availableNetwork();
    if (!network)
        return ExitStatus::failed;
    const std::optional<AppSettings> loaded = loadSettings();
    if (!loaded)
        return ExitStatus::failed;
    const AppSettings &settings = *loaded;
    const QList<NetworkServiceInfo> services = network->services();
    QList<ConnectionStatus> connections;
    const QList<DNSPreset> presets = shownPresets(settings);
    // ConnectionStatus::of() matches the DNS against the presets. With --all the filter from the
    // settings is skipped.
    for (const NetworkServiceInfo &service : command.all ? services : ServiceFilter::visible(services, settings)) {
        ConnectionStatus connection = ConnectionStatus::of(service, network->currentDNS(service.id), presets);
        // The pointer-like test comes first: a connection without a preset has no id to look up
        // and counts as not managed.
        connection.managed = connection.preset && managed().isManaged(connection.preset->id);
        connections.append(std::move(connection));
    }
    // Who else the system asks is read once, and only where a connection has servers of its own in effect; when it
    // cannot be read, the status is shown without it.
    const auto hasChosen = [](const ConnectionStatus &connection) {
        return connection.service.enabled && !connection.service.device.isEmpty() &&
               connection.dns.kind == DNSReadResult::Kind::servers;
    };
    if (m_targets && std::ranges::any_of(connections, hasChosen)) {
        if (const SystemResolver::Targets targets = m_targets()) {
            // Gets all services rather than the shown ones, because a connection that is hidden
            // from the list can still be asked for names.
            const QList<LookupTarget> named = OtherServers::named(*targets, services);
            for (ConnectionStatus &connection : connections) {
                if (hasChosen(connection))
                    connection.others = OtherServers::find(connection.dns.servers, connection.service.device, named);
            }
        }
    }

    const std::optional<GlobalDnsState> global = globalDnsInForce();
    // The JSON form returns before the texts below, so a script gets a document with an empty
    // array rather than a hint when nothing is shown.
    if (command.json) {
        m_out << CliJson::status(connections, global);
        return ExitStatus::done;
    }
    if (global)
        m_out << TerminalText::visible(GlobalDnsTexts::overrideLine(*global)) << '\n';
    if (connections.isEmpty()) {
        m_out << (command.all ? tr("NetworkManager has no connection profiles.")
                              : tr("No connections are shown. Choose them in Settings, or list every profile "
                                   "with: nimbrel status --all"))
              << '\n';
        return ExitStatus::done;
    }
    // The headings are the first row of the table, so their translated lengths count for the
    // column widths too.
    QList<QStringList> rows{{tr("CONNECTION"), tr("KIND"), tr("STATE"), tr("DNS"), tr("PRESET")}};
    for (const ConnectionStatus &connection : connections) {
        rows.append({connection.service.name, connection.kind(),
                     connection.service.enabled ? tr("active") : tr("inactive"), dnsText(connection.dns),
                     presetText(connection)});
    }
    m_out << table(rows);
    for (const ConnectionStatus &connection : connections) {
        // An empty sentence means there is nothing to say about that connection, and no line is
        // printed. The sentences follow the table because they would be too long for a column.
        if (const QString others = LookupTexts::othersSentence(connection.others); !others.isEmpty())
            m_out << TerminalText::visible(QStringLiteral("\u26a0 %1: %2").arg(connection.service.name, others))
                  << '\n';
    }
    return ExitStatus::done;
}

ExitStatus CommandLine::change(const CliCommand &command)
{
    NetworkConfig *network = availableNetwork();
    if (!network)
        return ExitStatus::failed;
    const std::optional<AppSettings> loaded = loadSettings();
    if (!loaded)
        return ExitStatus::failed;

    // The preset and the connections are both resolved before anything is changed. A misspelled
    // connection name therefore ends the command with the global DNS and all connections as they
    // were.
    const auto choice = chosenDns(command, *loaded, *network);
    if (!choice)
        return choice.error();
    const auto targets = targetConnections(command, *loaded, *network);
    if (!targets)
        return targets.error();
    // Must come before the loop: while a global DNS is in force it overrides the connections, so
    // changes to them would have no effect. An empty result means to go on.
    if (const std::optional<ExitStatus> refused = clearGlobalDns(command, *targets, choice->text))
        return *refused;

    ExitStatus result = ExitStatus::done;
    for (const NetworkServiceInfo &service : *targets) {
        const ExitStatus changed = changeConnection(*network, service, *choice, command.only);
        // Without the right, the other connections would fail the same way: nothing more is tried.
        if (changed == ExitStatus::notAuthorized)
            return changed;
        // Just failures are stored, so a later success does not hide an earlier one: with failed,
        // then done, the command ends as failed. The remaining connections are still tried.
        if (changed != ExitStatus::done)
            result = changed;
    }
    return result;
}

std::expected<CommandLine::DnsChoice, ExitStatus>
CommandLine::chosenDns(const CliCommand &command, const AppSettings &settings, const NetworkConfig &network)
{
    // Starts as automatic DNS, which is the complete answer for `auto` unless the administrator
    // forbids it. The `use` branch replaces each part.
    DnsChoice choice{{}, DnsEncryption::none, tr("automatic DNS")};
    if (command.kind == CliCommand::Kind::use) {
        // Searches all presets, including those that may not be applied, so that a forbidden one
        // gets the administrator's reason below and not "no preset is named".
        const QList<DNSPreset> presets = presetsNamed(managed().allWith(settings.presets), command.preset);
        if (presets.isEmpty()) {
            return std::unexpected(
                fail(ExitStatus::usage, tr("no preset is named \"%1\"; \"nimbrel presets\" lists them")
                                            .arg(TerminalText::visible(command.preset))));
        }
        if (presets.size() > 1) {
            QStringList ids;
            // The name cannot tell these presets apart, so the message lists the ids, each of
            // which presetsNamed() accepts as the argument.
            for (const DNSPreset &preset : presets)
                ids.append(presetIdText(preset.id));
            return std::unexpected(
                fail(ExitStatus::usage,
                     tr("%n presets are named \"%1\"; name one by its id: %2", nullptr, int(presets.size()))
                         .arg(TerminalText::visible(command.preset), ids.join(QStringLiteral(", ")))));
        }
        const DNSPreset &preset = presets.first();
        if (!managed().allowsApplying(preset.id)) {
            return std::unexpected(
                fail(ExitStatus::failed,
                     tr("your administrator allows only the presets they provide, and \"%1\" is not one of them; "
                        "\"nimbrel presets\" lists them")
                         .arg(TerminalText::visible(preset.name))));
        }
        choice.servers = preset.servers;
        // The encryption follows from the servers and the preset's wish together, so it is worked
        // out after the servers are set. The support check below uses this result, not the wish.
        choice.encryption = DnsSwitch::encryption(choice.servers, preset.encryption);
        // Nothing is written that the system would ignore.
        if (choice.encryption != DnsEncryption::none && !network.supportsEncryption())
            return std::unexpected(fail(ExitStatus::failed, EncryptionTexts::unavailable()));
        choice.text = preset.name;
        // The text is used for messages only and reads "NAME (SERVER, SERVER)"; a preset without
        // servers is shown by its name alone.
        if (!choice.servers.isEmpty())
            choice.text += QStringLiteral(" (") + choice.servers.join(QStringLiteral(", ")) + u')';
    }
    // A preset without servers means automatic DNS too.
    if (DnsSwitch::isAutomatic(choice.servers) && !managed().allowsAutomatic()) {
        return std::unexpected(
            fail(ExitStatus::failed, tr("your administrator does not allow automatic DNS; choose one of the "
                                        "presets they provide (\"nimbrel presets\" lists them).")));
    }
    return choice;
}

std::expected<QList<NetworkServiceInfo>, ExitStatus>
CommandLine::targetConnections(const CliCommand &command, const AppSettings &settings, const NetworkConfig &network)
{
    // Named connections are searched among all services, so a hidden or inactive one can be
    // changed by naming it. The visible and active filter applies just to the default choice.
    const QList<NetworkServiceInfo> services = network.services();
    QList<NetworkServiceInfo> targets;
    for (const QString &name : command.connections) {
        const QList<NetworkServiceInfo> found = servicesNamed(services, name);
        if (found.isEmpty()) {
            return std::unexpected(
                fail(ExitStatus::usage, tr("no connection is named \"%1\"; \"nimbrel status --all\" lists them")
                                            .arg(TerminalText::visible(name))));
        }
        if (found.size() > 1) {
            return std::unexpected(fail(ExitStatus::usage, tr("%n connections are named \"%1\"; name one by its UUID",
                                                              nullptr, int(found.size()))
                                                               .arg(TerminalText::visible(name))));
        }
        // One connection may be given twice, for example by name and by UUID. It is kept once, in
        // the place of its first mention, and so is changed and reported once.
        if (!targets.contains(found.first()))
            targets.append(found.first());
    }
    if (command.connections.isEmpty()) {
        for (const NetworkServiceInfo &service : ServiceFilter::visible(services, settings)) {
            if (service.enabled)
                targets.append(service);
        }
        // The arguments are right and merely nothing is active, so this is a failure and not a
        // usage error as for an unknown name.
        if (targets.isEmpty()) {
            return std::unexpected(
                fail(ExitStatus::failed, tr("none of the shown connections is active now. Name one with "
                                            "--connection NAME|UUID (\"nimbrel status --all\" lists them).")));
        }
    }
    return targets;
}

ExitStatus CommandLine::changeConnection(NetworkConfig &network, const NetworkServiceInfo &service,
                                         const DnsChoice &choice, bool only)
{
    // A preset without servers switches to automatic, as its menu line does.
    const auto applied =
        DnsSwitch::apply(network, service.id, choice.servers,
                         only ? NetworkConfig::Reach::exclusive : NetworkConfig::Reach::shared, choice.encryption);
    if (applied) {
        // Written per connection as soon as it has changed, so the output shows what was done even
        // when a later one fails.
        m_out << TerminalText::visible(service.name) << ": " << TerminalText::visible(choice.text) << '\n';
        // A change can succeed and still have something to tell. That goes to the error stream and
        // leaves the exit status at done.
        if (!applied->isQuiet()) {
            //: A connection's name, then what happened to it and why, as one line
            m_err << "nimbrel: "
                  << tr("%1: %2. %3")
                         .arg(TerminalText::visible(service.name), ChangeTexts::noticeTitle(*applied),
                              TerminalText::visible(ChangeTexts::noticeText(*applied).replace(u'\n', u' ')))
                  << '\n';
        }
        return ExitStatus::done;
    }
    const DNSApplyError &error = applied.error();
    // Cancelling and a missing agent are told apart from other errors first, because they need
    // their own texts. Both count as not authorized, which makes change() stop.
    if (error.kind == DNSApplyError::Kind::cancelled) {
        return fail(
            ExitStatus::notAuthorized,
            tr("%1: authorization was cancelled; its DNS was not changed.").arg(TerminalText::visible(service.name)));
    }
    if (error.kind == DNSApplyError::Kind::noAuthenticationAgent) {
        return fail(
            ExitStatus::notAuthorized,
            tr("%1: %2. %3").arg(TerminalText::visible(service.name), ChangeTexts::failureTitle(), noAgentText()));
    }
    const QString message = tr("%1: %2. %3")
                                .arg(TerminalText::visible(service.name), ChangeTexts::failureTitle(),
                                     TerminalText::visible(ChangeTexts::failureText(error)));
    // The remaining errors can still be a refusal by polkit; that check decides between stopping
    // the command and going on with the next connection.
    return fail(ChangeTexts::isAuthorizationRefused(error) ? ExitStatus::notAuthorized : ExitStatus::failed, message);
}

std::optional<GlobalDnsState> CommandLine::globalDnsInForce()
{
    // Both a missing factory and a factory that returns null are taken as no global DNS, so
    // callers need not tell these cases apart.
    GlobalDnsConfig *globalDns = m_globalDns ? m_globalDns() : nullptr;
    return globalDns ? globalDns->inForce() : std::nullopt;
}

// An empty result means the command may go on; a status means it must end with that, its reason
// already written.
std::optional<ExitStatus> CommandLine::clearGlobalDns(const CliCommand &command,
                                                      const QList<NetworkServiceInfo> &targets, const QString &chosen)
{
    const std::optional<GlobalDnsState> global = globalDnsInForce();
    // With nothing in force, --clear-global has nothing to do and is not an error.
    if (!global)
        return std::nullopt;
    // Refused without the option, since the change would be overridden, and also with it when the
    // global DNS comes from a configuration file. The message names the connections and the chosen
    // DNS so that the reader sees what was not done.
    if (!command.clearGlobal || global->fromConfiguration) {
        QStringList names;
        for (const NetworkServiceInfo &target : targets)
            names.append(target.name);
        const QString text = GlobalDnsTexts::overrideLine(*global) + QStringLiteral(". ") +
                             GlobalDnsTexts::refusalText(*global, names.join(QStringLiteral(", ")), chosen,
                                                         QStringLiteral("--clear-global"));
        return fail(ExitStatus::failed, TerminalText::visible(text));
    }
    // The pointer needs no test: a state was found above, so the factory is set and has just
    // returned an object.
    const auto cleared = m_globalDns()->clear();
    if (cleared)
        return std::nullopt;
    const DNSApplyError &error = cleared.error();
    // No connection has been touched at this point, because change() calls this before its loop.
    if (error.kind == DNSApplyError::Kind::cancelled)
        return fail(ExitStatus::notAuthorized,
                    tr("authorization was cancelled; the global DNS and every connection's DNS stay as they were."));
    if (error.kind == DNSApplyError::Kind::noAuthenticationAgent)
        return fail(ExitStatus::notAuthorized, noAgentText());
    const QString message = TerminalText::visible(ChangeTexts::failureText(error));
    return fail(ChangeTexts::isAuthorizationRefused(error) ? ExitStatus::notAuthorized : ExitStatus::failed,
                GlobalDnsTexts::overrideLine(*global) + QStringLiteral(". ") + message);
}

ExitStatus CommandLine::listPresets(const CliCommand &command)
{
    const std::optional<AppSettings> settings = readSettings();
    if (!settings)
        return ExitStatus::failed;
    const QList<DNSPreset> presets = shownPresets(*settings);
    if (command.json) {
        // Problems with the administrator's files go to the error stream, so they cannot end up
        // inside the document.
        m_out << CliJson::presets(presets, managed());
        return ExitStatus::done;
    }
    // The last heading is empty because its column holds a remark for some rows; table() removes
    // the spaces this would leave behind.
    QList<QStringList> rows{{tr("PRESET"), tr("SERVERS"), tr("ENCRYPTION"), tr("ID"), QString()}};
    for (const DNSPreset &preset : presets) {
        rows.append({preset.name, preset.servers.join(QStringLiteral(", ")),
                     EncryptionTexts::modeName(preset.encryption), presetIdText(preset.id),
                     managed().isManaged(preset.id) ? tr("provided by your administrator") : QString()});
    }
    m_out << table(rows);
    return ExitStatus::done;
}

ExitStatus CommandLine::exportPresets(const CliCommand &command)
{
    const std::optional<AppSettings> settings = readSettings();
    if (!settings)
        return ExitStatus::failed;
    // Takes the presets from the user's settings alone. Those the administrator provides are not
    // merged in, unlike in the list that `presets` prints.
    const QList<DNSPreset> &presets = settings->presets;
    if (command.file == QLatin1StringView("-")) {
        m_out << PresetTransfer::document(presets);
        return ExitStatus::done;
    }
    // Only a regular file is replaced, never through a link: a command run as root must not write where a link
    // that someone else planted leads, nor turn a device or a FIFO into a file.
    if (const auto written = PresetTransfer::writeFile(command.file, presets); !written)
        return fail(ExitStatus::failed, TerminalText::visible(written.error()));
    // The confirmation goes to the error stream, as with the import, and standard output stays
    // empty when a file is written.
    m_err << "nimbrel: "
          << tr("exported %n to %1.", nullptr, int(presets.size())).arg(TerminalText::visible(command.file)) << '\n';
    return ExitStatus::done;
}

ExitStatus CommandLine::importPresets(const CliCommand &command)
{
    const bool fromInput = command.file == QLatin1StringView("-");
    const QString source = fromInput ? tr("standard input") : TerminalText::visible(command.file);
    // A file is whatever the person named, a FIFO or a device too; only the amount read is bounded.
    const auto document = fromInput ? PresetTransfer::readFile(m_in)
                                    : PresetTransfer::readFile(command.file, PresetTransfer::Opening::anyFile);
    // Handled before the general read error because the message names the limit instead of a
    // reason from the system.
    if (!document && document.error().kind == PresetTransfer::FileFailure::Kind::tooLarge) {
        return fail(ExitStatus::failed,
                    tr("%1 is larger than %2; nothing was imported.").arg(source, PresetTransfer::sizeLimitText()));
    }
    if (!document)
        return fail(ExitStatus::failed,
                    tr("could not read %1: %2").arg(source, TerminalText::visible(document.error().reason)));
    // From here on each check ends the import before anything is saved: locked presets, an
    // unreadable document, a managed id, unusable settings and the size. Saving is the last step.
    if (managed().presetsLocked)
        return fail(ExitStatus::failed,
                    tr("your administrator does not allow changing presets; nothing was imported."));
    const auto imported = PresetTransfer::read(*document);
    if (!imported)
        return fail(ExitStatus::failed,
                    tr("%1: %2; nothing was imported.").arg(source, TerminalText::visible(imported.error())));
    // The whole document is refused for a single managed preset, so an import is not applied in
    // part. The index in the message counts from 0 like the JSON array: the second preset is
    // presets[1].
    for (qsizetype i = 0; i < imported->size(); ++i) {
        if (managed().isManaged(imported->at(i).id)) {
            return fail(ExitStatus::failed,
                        tr("%1: presets[%2] is provided by your administrator and cannot be changed by an import; "
                           "nothing was imported.")
                            .arg(source)
                            .arg(i));
        }
    }

    // Never saved over a file that could not be read: that would lose it.
    std::optional<AppSettings> loaded = loadSettings();
    if (!loaded)
        return ExitStatus::failed;
    AppSettings settings = *std::move(loaded);
    QSet<QUuid> existing;
    existing.reserve(settings.presets.size());
    for (const DNSPreset &preset : std::as_const(settings.presets))
        existing.insert(preset.id);
    // Counts the imported presets whose id is already in the settings; the rest are new. With 5 in
    // the file and 2 known ids, the final message says 2 updated, 3 added.
    const auto updated =
        std::ranges::count_if(*imported, [&existing](const DNSPreset &preset) { return existing.contains(preset.id); });
    settings.presets = PresetTransfer::merging(settings.presets, *imported);
    // Measured on the merged settings, since an import that is small by itself can still push them
    // over the limit.
    if (const auto tooLarge = PresetTransfer::sizeError(settings))
        return fail(ExitStatus::failed, tr("%1: %2; nothing was imported.").arg(source, *tooLarge));
    if (const auto saved = m_store.save(settings); !saved)
        return fail(ExitStatus::failed, TerminalText::visible(saved.error()));
    m_err << "nimbrel: "
          << tr("imported %n from %1: %2 updated, %3 added.", nullptr, int(imported->size()))
                 .arg(source)
                 .arg(updated)
                 .arg(imported->size() - updated)
          << '\n';
    return ExitStatus::done;
}

ExitStatus CommandLine::testSpeed(const CliCommand &command)
{
    const std::optional<AppSettings> settings = readSettings();
    if (!settings)
        return ExitStatus::failed;
    // The test covers the user's own presets; the administrator's are not added here.
    const QList<DNSPreset> &presets = settings->presets;
    SpeedTest &test = m_speedTest();
    QEventLoop loop;
    // Connected before start(), so an end that comes at once is not missed. Both signals lead out
    // of the loop, and the result is looked at afterwards to tell them apart.
    QObject::connect(&test, &SpeedTest::finished, &loop, &QEventLoop::quit);
    QObject::connect(&test, &SpeedTest::cancelled, &loop, &QEventLoop::quit);
    test.start(presets);
    // If start() has already ended the test, for example because there was nothing to measure, the
    // quit came before the loop ran and has no effect. Entering the loop then would wait for ever.
    if (test.isRunning())
        loop.exec();
    if (!test.last())
        return fail(ExitStatus::failed, tr("the speed test was stopped before its end."));
    const SpeedTestResult &result = *test.last();

    // The JSON document is written even when no server answered; the check at the end then still
    // returns a failure.
    if (command.json) {
        m_out << CliJson::speedTest(result);
    } else if (result.presets.isEmpty()) {
        m_out << tr("No preset has servers to test. Add some in Settings, or import them with: nimbrel presets "
                    "import FILE")
              << '\n';
    } else {
        QList<QStringList> rows{{tr("PRESET"), tr("MEDIAN"), tr("SERVER"), tr("LOST"), QString()}};
        for (qsizetype i = 0; i < result.presets.size(); ++i) {
            const PresetSpeed &preset = result.presets.at(i);
            // The index is used on `perServer`, which must therefore be in the same order as the
            // preset's servers. The pointer stays valid because `result` is not changed while the
            // table is built.
            const ServerSpeed *best = preset.best ? &preset.perServer.at(*preset.best) : nullptr;
            // Without a best server, the losses are those of every server: all of their queries.
            qsizetype lost = best ? best->lost : 0;
            // Queries that came to an end, answered or lost. A best server with 4 answered and 1
            // lost shows "1 of 5"; two servers that lost all 5 queries each show "10 of 10".
            qsizetype ended = best ? best->answered + best->lost : 0;
            for (const ServerSpeed &server : preset.perServer) {
                if (!best) {
                    lost += server.lost;
                    ended += server.answered + server.lost;
                }
            }
            // With no query ended there is no ratio to show, so a dash stands in place of "0 of
            // 0".
            rows.append({preset.name, SpeedTexts::figure(preset), best ? best->server : QStringLiteral("-"),
                         ended > 0 ? tr("%1 of %2").arg(lost).arg(ended) : QStringLiteral("-"),
                         result.fastest == i ? tr("fastest") : QString()});
        }
        m_out << table(rows);
        // Why a server asked over TLS got no query at all: its connection failed.
        for (const PresetSpeed &preset : result.presets) {
            // Goes through each server, not just the best one, so a failed TLS connection is
            // explained even when another server of that preset answered.
            for (const ServerSpeed &server : preset.perServer) {
                if (!server.failure.isEmpty())
                    m_out << TerminalText::visible(tr("%1, %2: %3").arg(preset.name, server.server, server.failure))
                          << '\n';
            }
        }
        m_out << TerminalText::visible(SpeedTexts::measured(result, QLocale())) << '\n';
    }
    // Some preset is fastest as soon as any server answered.
    if (!result.presets.isEmpty() && !result.fastest) {
        return fail(ExitStatus::failed, tr("no server answered within %1 ms. Check that this computer is "
                                           "connected to a network, then test again.")
                                            .arg(result.timeout.count()));
    }
    return ExitStatus::done;
}

} // namespace nimbrel
