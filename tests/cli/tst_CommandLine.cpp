/*
 * Runs the command line inside the test process, over an in-memory network, scripted DNS clients
 * and a settings folder that is thrown away, and compares its exit status, its exact text and what
 * it left in the stores. A test builds its own Fixture, so no state passes from one test to the
 * next. It first shapes the fixture (saved presets, scripted answers, the authority's reply,
 * lookup targets, managed settings) and then runs one or more commands. Commands run on one
 * fixture share its stores, so their order within a test matters. Tests that need another output
 * stream, authority or settings store build a second CommandLine around the fixture's parts.
 */
#include "application/cli/CommandLine.h"
#include "application/cli/TerminalAgentAuthority.h"
#include "core/PresetTransfer.h"
#include "core/SettingsDocument.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/OpenRefusals.h"
#include "tests/support/ScriptedDNSOverTLSClient.h"
#include "tests/support/ScriptedDNSQueryClient.h"
#include "tests/support/TestNetwork.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Data columns hold their values by meta type, so QTest can carry this type through addColumn and
// QFETCH only once it is declared. The macro specialises a global template, which is why it stands
// outside the namespaces and before the first use.
Q_DECLARE_METATYPE(nimbrel::SystemResolver::Targets)

using namespace nimbrel;
using namespace nimbrel::test;

namespace {

// The ids are fixed rather than created, because the tests look for them as literal text in the
// output and pass them as arguments.
const QUuid cloudflareID = QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111"));
const QUuid routerID = QUuid::fromString(QStringLiteral("22222222-2222-4222-8222-222222222222"));

// A command line over a temporary settings folder and the in-memory network: Wi-Fi (active, Cloudflare's
// servers), Wired (active, automatic) and a VPN that is shown only with --all. Its speed test's queries end with
// the results `dns` has for their servers, and its connections over DNS over TLS as `tls` has them.
struct Fixture
{
    // Declared first because members are built in the order of their declaration and the store
    // takes this folder's path. It is also destroyed last, when it removes the folder with
    // everything the test wrote there.
    QTemporaryDir folder;
    SettingsStore store{folder.path()};
    TestNetwork net;
    ScriptedDNSQueryClient dns;
    ScriptedDNSOverTLSClient tls;
    // The JSON report gives the first three values back as the domain, 5 queries per server and a
    // timeout of 2000 ms. The 5 is also behind each "0 of 5" in the tables and the 15 queries
    // counted for three servers.
    SpeedTest speedTest{dns, tls, {QStringLiteral("nimbrel.test"), 5, std::chrono::seconds(2), 4}};
    // Stands in for standard input. A test that reads from "-" must call setData() and then open
    // it before running the command; QBuffer ignores setData() while it is open.
    QBuffer in;
    QString out;
    QString err;
    // The stream appends to the string it was given, so a test reads the string directly and run()
    // can empty it between commands.
    QTextStream outStream{&out};
    QTextStream errStream{&err};
    // Where the system sends names, as the status command reads it; how often it was read.
    SystemResolver::Targets targets = QList<LookupTarget>{};
    // Counted up by the callback given to the command line, so that a test can tell a command that
    // read the targets from one that didn't need them.
    int targetReads = 0;
    // What an administrator provides: read by the command once, at its first use.
    ManagedConfiguration managed;
    // Must come after the store, the buffer and the streams, since it is handed references to
    // them. The callbacks read `targets` and `managed` when they are called and not when they are
    // made, so a test can still set both after the fixture is built, as long as it does so before
    // the first command.
    CommandLine commandLine{store,
                            [this]() -> NetworkConfig & { return net.config; },
                            [this]() -> SpeedTest & { return speedTest; },
                            in,
                            outStream,
                            errStream,
                            nullptr,
                            {},
                            [this] {
                                ++targetReads;
                                return targets;
                            },
                            [this] { return managed; }};
    // The three services are added by the members' initialisers, in this order, and the output
    // lists them in the same order: index 0 is Wi-Fi, 1 is Wired and 2 is the VPN. The last value
    // in the braces is whether the service is active.
    ServiceID wifi =
        net.store.addService({ServiceID("wifi-uuid"), "Wi-Fi", "IEEE80211", "wlan0", true}, {"1.1.1.1", "1.0.0.1"});
    // Added without servers, which the status reports as automatic DNS.
    ServiceID wired = net.store.addService({ServiceID("wired-uuid"), "Wired", "Ethernet", "eth0", true});
    // Has just one of the Cloudflare preset's two servers, so that its match comes out as partial.
    ServiceID vpn = net.store.addService({ServiceID("vpn-uuid"), "Work VPN", "VPN", {}, false}, {"1.1.1.1"});

    // Saves two presets in place of the seeded ones. Later counts build on them: an export writes
    // 2, and an import that adds one leaves 3. QVERIFY leaves only the constructor when it fails;
    // the test is marked as failed but its body still runs.
    Fixture()
    {
        AppSettings settings;
        settings.presets = {DNSPreset{cloudflareID, "Cloudflare", {"1.1.1.1", "1.0.0.1"}},
                            DNSPreset{routerID, "Router", {"192.168.88.1"}}};
        QVERIFY(store.save(settings).has_value());
    }

    // Empties both strings first, so that a check sees the output of the latest command alone. The
    // stores are left as they are: a second command works on what the first one changed.
    ExitStatus run(const QStringList &arguments)
    {
        out.clear();
        err.clear();
        return commandLine.run(arguments);
    }
};

// Parses the output of a command run with --json. If the text is not JSON the test is marked as
// failed and an empty object comes back, so the caller's lookups find nothing instead of crashing.
QJsonObject parsedObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // QCOMPARE contains a plain return, which a function with a result can't compile, so it runs
    // in a lambda that returns nothing.
    [&] { QCOMPARE(error.error, QJsonParseError::NoError); }();
    return document.object();
}

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data is not a test: it fills
// the table for the slot of the same name, which then runs once per row and reads its values with
// QFETCH. Both names must match exactly, or the rows are not used.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusJsonNamesEachConnectionsDnsAndPreset();
    void statusPrintsATableOrWhyItCannot();
    void statusNamesWhoElseIsAsked_data();
    void statusNamesWhoElseIsAsked();
    void usageErrorPrintsOneLineAndUsage();
    void useAppliesToActiveShownConnections();
    void useRefusesUnknownNamesAndInactiveConnections_data();
    void useRefusesUnknownNamesAndInactiveConnections();
    void encryptedPresetsNeedSystemdResolved();
    void aVanishedConnectionFailsAloneAndTheOthersSwitch();
    void eachAuthorizationFailureEndsWithItsExitStatus_data();
    void eachAuthorizationFailureEndsWithItsExitStatus();
    void noAgentToAsk_data();
    void noAgentToAsk();
    void hostileNamesShownPlain_data();
    void hostileNamesShownPlain();
    void exportedPresetsImportWithTheirIds();
    void exportRefusesAnythingButARegularFile_data();
    void exportRefusesAnythingButARegularFile();
    void exportReplacesARegularFile();
    void commandsStopWhenTheSettingsCannotBeRead_data();
    void commandsStopWhenTheSettingsCannotBeRead();
    void missingSettingsGiveTheDefaults();
    void unusableSettingsAreNamedOnce();
    void administratorsPresetsComeFirstAndTheirLocksHold_data();
    void administratorsPresetsComeFirstAndTheirLocksHold();
    void importMergesById();
    void invalidDocumentsChangeNothing_data();
    void invalidDocumentsChangeNothing();
    void oversizedInputChangesNothing_data();
    void oversizedInputChangesNothing();
    void anImportTheSettingsCannotHoldChangesNothing();
    void speedTestPrintsATableOfMedians();
    void speedTestJsonHoldsEveryFigure();
    void speedTestShowsTheTlsSetUpOfEncryptedPresets();
    void silentServersShowAsNoAnswer_data();
    void silentServersShowAsNoAnswer();
    void unwritableOutputFails_data();
    void unwritableOutputFails();
};

// Two runs over the same unchanged network: the first shows which connections are left out by
// default, the second adds them with --all.
void TestCommandLine::statusJsonNamesEachConnectionsDnsAndPreset()
{
    Fixture f;
    QCOMPARE(f.run({"status", "--json"}), ExitStatus::done);
    const QJsonArray connections = parsedObject(f.out).value("connections").toArray();
    // Three connections are stored, but the inactive VPN is hidden without --all.
    QCOMPARE(connections.size(), 2);
    const QJsonObject wifi = connections.at(0).toObject();
    QCOMPARE(wifi.value("name").toString(), "Wi-Fi");
    QCOMPARE(wifi.value("uuid").toString(), "wifi-uuid");
    QCOMPARE(wifi.value("kind").toString(), "wifi");
    QCOMPARE(wifi.value("active").toBool(), true);
    QCOMPARE(wifi.value("dns").toString(), "manual");
    QCOMPARE(wifi.value("servers").toArray(), QJsonArray({"1.1.1.1", "1.0.0.1"}));
    // The servers equal the preset's, in the same order, so the match is exact. "managed" is false
    // because the preset comes from the user's settings and not from an administrator.
    QCOMPARE(wifi.value("preset").toObject(), QJsonObject({{"id", "11111111-1111-4111-8111-111111111111"},
                                                           {"name", "Cloudflare"},
                                                           {"match", "exact"},
                                                           {"managed", false}}));
    const QJsonObject wired = connections.at(1).toObject();
    QCOMPARE(wired.value("dns").toString(), "automatic");
    QCOMPARE(wired.value("servers").toArray(), QJsonArray());
    // isNull() is false for a key that is absent, so this also requires that "preset" is written,
    // with null as its value.
    QVERIFY(wired.value("preset").isNull());

    QCOMPARE(f.run({"status", "--all", "--json"}), ExitStatus::done);
    // With --all the VPN follows the two active connections, in the order in which they were
    // added.
    const QJsonObject vpn = parsedObject(f.out).value("connections").toArray().at(2).toObject();
    QCOMPARE(vpn.value("kind").toString(), "vpn");
    QCOMPARE(vpn.value("active").toBool(), false);
    QCOMPARE(vpn.value("preset").toObject().value("match").toString(), "partial");
    // run() emptied the string before the second command, so this speaks for that command alone.
    QVERIFY(f.err.isEmpty());
}

// Fixes the table down to its blanks. A column is as wide as its widest cell plus two:
// "CONNECTION" has 10 characters, so KIND starts at position 12 and "Wi-Fi" is followed by 7
// blanks. The last column is not padded.
void TestCommandLine::statusPrintsATableOrWhyItCannot()
{
    Fixture f;
    QCOMPARE(f.run({"status"}), ExitStatus::done);
    QCOMPARE(f.out, "CONNECTION  KIND      STATE   DNS               PRESET\n"
                    "Wi-Fi       wifi      active  1.1.1.1, 1.0.0.1  Cloudflare\n"
                    "Wired       ethernet  active  automatic         -\n");

    // Changed on the same fixture after a good run, so the difference in the result comes from the
    // network store's state alone.
    f.net.store.reach = NetworkStore::Availability::notRunning;
    QCOMPARE(f.run({"status"}), ExitStatus::failed);
    QCOMPARE(f.err, "nimbrel: NetworkManager is not running.\n");
}

// Each row gives what the system reports as lookup targets, the warning line expected under the
// table, and the JSON expected for the Wi-Fi connection. An empty line with "null" means that
// there is nothing to warn about.
void TestCommandLine::statusNamesWhoElseIsAsked_data()
{
    QTest::addColumn<SystemResolver::Targets>("targets");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("json");

    using T = LookupTarget;
    // The same device and servers as the fixture's Wi-Fi connection. A row that holds this target
    // besides another one expects "also"; a row without it expects "instead", because the chosen
    // servers are then not asked at all.
    const T wifi{T::Source::connection, "wlan0", {}, {"1.1.1.1", "1.0.0.1"}};
    QTest::newRow("only its own servers") << SystemResolver::Targets{QList{wifi}} << QString() << "null";
    // The wired connection takes its servers from DHCP: named as another, never warned about itself.
    QTest::newRow("another connection as well")
        << SystemResolver::Targets{QList{wifi, T{T::Source::connection, "eth0", {}, {"192.168.88.1"}}}}
        << "\u26a0 Wi-Fi: Lookups also go to Wired (192.168.88.1).\n"
        << R"({"how":"also","others":[{"connection":"Wired","device":"eth0","servers":["192.168.88.1"],)"
           R"("source":"connection"}]})";
    // Global DNS belongs to no link, so both the connection and the device are null in the JSON,
    // and the text names the configuration instead.
    QTest::newRow("the global configuration instead")
        << SystemResolver::Targets{QList{T{T::Source::globalDns, {}, {}, {"1.2.3.4"}}}}
        << "\u26a0 Wi-Fi: Lookups go to NetworkManager\u2019s global DNS (1.2.3.4) instead.\n"
        << R"({"how":"instead","others":[{"connection":null,"device":null,"servers":["1.2.3.4"],)"
           R"("source":"globalDns"}]})";
    QTest::newRow("a link of no known connection instead")
        << SystemResolver::Targets{QList{T{T::Source::connection, "tun\x1b]0;x", {}, {"10.8.0.1"}}}}
        << "\u26a0 Wi-Fi: Lookups go to the connection on tun\\e]0;x (10.8.0.1) instead.\n"
        << R"({"how":"instead","others":[{"connection":null,"device":"tun\u001b]0;x","servers":["10.8.0.1"],)"
           R"("source":"connection"}]})";
    // The failed read is an error value and not an empty list. It costs the warning only: the
    // command still prints its table and ends with done.
    QTest::newRow("not readable: the status without it")
        << SystemResolver::Targets{std::unexpected(QStringLiteral("no bus"))} << QString() << "null";
}

// Runs the status as text and as JSON over the same targets, then once more where the question
// doesn't arise.
void TestCommandLine::statusNamesWhoElseIsAsked()
{
    QFETCH(SystemResolver::Targets, targets);
    QFETCH(QString, line);
    QFETCH(QString, json);
    Fixture f;
    f.targets = targets;
    QCOMPARE(f.run({"status"}), ExitStatus::done);
    // The warning follows the table directly, so the expected text is the table with the row's
    // line appended. For rows without a warning this adds nothing.
    QCOMPARE(f.out, "CONNECTION  KIND      STATE   DNS               PRESET\n"
                    "Wi-Fi       wifi      active  1.1.1.1, 1.0.0.1  Cloudflare\n"
                    "Wired       ethernet  active  automatic         -\n" +
                        line);
    QCOMPARE(f.run({"status", "--json"}), ExitStatus::done);
    const QJsonArray connections = parsedObject(f.out).value("connections").toArray();
    const QJsonValue others = connections.at(0).toObject().value("othersAsked");
    // Written compactly so that it can be compared as one string. QJsonObject keeps its keys
    // sorted, which is why the expected texts have "how" before "others" and "connection" before
    // "device", "servers" and "source".
    QCOMPARE(others.isObject() ? QString::fromUtf8(QJsonDocument(others.toObject()).toJson(QJsonDocument::Compact))
                               : QStringLiteral("null"),
             json);
    // Wired has no servers of its own that another target could bypass, so its key holds null in
    // every row.
    QVERIFY(connections.at(1).toObject().value("othersAsked").isNull());
    // One read for each of the two runs.
    QCOMPARE(f.targetReads, 2);

    // Nothing to compare with when no shown connection has servers of its own: nothing is read.
    f.targetReads = 0;
    // Once Wi-Fi is automatic, the VPN is the only connection with servers of its own, and the
    // status doesn't show it without --all. The targets must then not be read.
    QCOMPARE(f.run({"auto", "--connection", "Wi-Fi"}), ExitStatus::done);
    QCOMPARE(f.run({"status"}), ExitStatus::done);
    QCOMPARE(f.targetReads, 0);
}

void TestCommandLine::usageErrorPrintsOneLineAndUsage()
{
    Fixture f;
    QCOMPARE(f.run({"frobnicate"}), ExitStatus::usage);
    QVERIFY(f.out.isEmpty());
    // The reason, and where the help is: nothing that scrolls the reason away.
    QCOMPARE(f.err, "nimbrel: unknown command \"frobnicate\"\nTry \"nimbrel --help\" for more information.\n");

    // Help that was asked for is a result: it goes to standard output and ends with done, unlike
    // the hint after a wrong command.
    QCOMPARE(f.run({"--help"}), ExitStatus::done);
    QVERIFY(f.out.startsWith("Usage:\n"));
    QVERIFY(f.err.isEmpty());
}

// Covers which connections a switch reaches and the ways of naming presets and connections.
void TestCommandLine::useAppliesToActiveShownConnections()
{
    Fixture f;
    // The preset is found whatever the case of its letters, and the output shows its name as it is
    // stored. Both active connections change; the inactive, hidden VPN keeps its server.
    QCOMPARE(f.run({"use", "ROUTER"}), ExitStatus::done);
    QCOMPARE(f.net.store.servers(f.wifi), QStringList{"192.168.88.1"});
    QCOMPARE(f.net.store.servers(f.wired), QStringList{"192.168.88.1"});
    QCOMPARE(f.net.store.servers(f.vpn), QStringList{"1.1.1.1"});
    QCOMPARE(f.out, "Wi-Fi: Router (192.168.88.1)\nWired: Router (192.168.88.1)\n");

    // A preset can also be given by its id. Naming the connection reaches the VPN even though it
    // is inactive and hidden, again whatever the case.
    QCOMPARE(f.run({"use", "11111111-1111-4111-8111-111111111111", "--connection", "work vpn"}), ExitStatus::done);
    QCOMPARE(f.net.store.servers(f.vpn), (QStringList{"1.1.1.1", "1.0.0.1"}));

    // Here the connection is given by its own id. Going back to automatic shows in the store as an
    // empty list of servers.
    QCOMPARE(f.run({"auto", "--connection", "wifi-uuid"}), ExitStatus::done);
    QCOMPARE(f.net.store.servers(f.wifi), QStringList());
    QCOMPARE(f.out, "Wi-Fi: automatic DNS\n");

    // --only asks the store for servers that take every lookup; a switch without it, for shared ones again.
    const auto exclusive = [&f] {
        // A configuration that can't be read, or one without the key, counts as not exclusive, so
        // the check after the plain switch accepts both an absent key and false.
        return f.net.store.dnsConfiguration(f.wired).value_or(QVariantMap()).value("Exclusive").toBool();
    };
    QCOMPARE(f.run({"use", "Router", "--connection", "Wired", "--only"}), ExitStatus::done);
    QVERIFY(exclusive());
    QCOMPARE(f.net.store.servers(f.wired), QStringList{"192.168.88.1"});
    // Has to follow the run with --only: it shows that the earlier setting is taken back and not
    // merely left unset.
    QCOMPARE(f.run({"use", "Router", "--connection", "Wired"}), ExitStatus::done);
    QVERIFY(!exclusive());
}

// A name that isn't known is a mistake in the arguments and ends with usage. Valid arguments that
// find nothing to change end with failed.
void TestCommandLine::useRefusesUnknownNamesAndInactiveConnections_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("noneActive");
    QTest::addColumn<ExitStatus>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown preset") << QStringList{"use", "Quad9"} << false << ExitStatus::usage
                                    << "nimbrel: no preset is named \"Quad9\"; \"nimbrel presets\" lists them\n";
    QTest::newRow("unknown connection")
        << QStringList{"auto", "--connection", "Cable"} << false << ExitStatus::usage
        << "nimbrel: no connection is named \"Cable\"; \"nimbrel status --all\" lists them\n";
    QTest::newRow("none active") << QStringList{"use", "Router"} << true << ExitStatus::failed
                                 << "nimbrel: none of the shown connections is active now. Name one with "
                                    "--connection NAME|UUID (\"nimbrel status --all\" lists them).\n";
}

void TestCommandLine::useRefusesUnknownNamesAndInactiveConnections()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, noneActive);
    QFETCH(ExitStatus, status);
    QFETCH(QString, error);
    Fixture f;
    // storedServices() is iterated by reference, so the flags change in the store itself. With the
    // three of them off, a command that names no connection has none to work on.
    if (noneActive) {
        for (InMemoryService &service : f.net.store.storedServices())
            service.enabled = false;
    }
    QCOMPARE(f.run(arguments), status);
    QCOMPARE(f.err, error);
    // The refusal has to come before the first write, not be undone afterwards.
    QVERIFY(f.net.store.writes().isEmpty());
}

// Follows one encrypted preset through the list, a refused switch, a successful one, the status
// and the way back to plain DNS. The steps build on each other, so their order matters.
void TestCommandLine::encryptedPresetsNeedSystemdResolved()
{
    Fixture f;
    // Loads and appends, so that the fixture's two presets stay: the plain Cloudflare preset is
    // needed again in the last step.
    AppSettings settings = f.store.load();
    const QUuid tlsID = QUuid::fromString(QStringLiteral("33333333-3333-4333-8333-333333333333"));
    settings.presets.append(DNSPreset{tlsID,
                                      "Cloudflare TLS",
                                      {"1.1.1.1#cloudflare-dns.com", "1.0.0.1#cloudflare-dns.com"},
                                      DnsEncryption::required});
    QVERIFY(f.store.save(settings).has_value());

    QCOMPARE(f.run({"presets"}), ExitStatus::done);
    // simplified() turns each run of blanks and line ends into one blank, so these checks fix the
    // order and content of the cells but not the column widths.
    const QString listed = f.out.simplified();
    QVERIFY2(listed.startsWith("PRESET SERVERS ENCRYPTION ID Cloudflare 1.1.1.1, 1.0.0.1 Off "), qPrintable(f.out));
    QVERIFY2(listed.endsWith("Cloudflare TLS 1.1.1.1#cloudflare-dns.com, 1.0.0.1#cloudflare-dns.com Required "
                             "33333333-3333-4333-8333-333333333333"),
             qPrintable(f.out));

    // Where the system's resolver would ignore the encryption, nothing is written and the reason is given.
    f.net.store.encrypts = false;
    QCOMPARE(f.run({"use", "Cloudflare TLS", "--connection", "Wi-Fi"}), ExitStatus::failed);
    QCOMPARE(f.err, "nimbrel: Encrypted DNS needs systemd-resolved\n");
    // The store keeps its list of writes from the start of the test, and no switch has succeeded
    // so far. The check therefore has to stand before the next command, which does write.
    QVERIFY(f.net.store.writes().isEmpty());
    // A plain preset still switches there.
    QCOMPARE(f.run({"use", "Router", "--connection", "Wi-Fi"}), ExitStatus::done);

    f.net.store.encrypts = true;
    QCOMPARE(f.run({"use", "Cloudflare TLS", "--connection", "Wi-Fi"}), ExitStatus::done);
    const QVariantMap written = f.net.store.dnsConfiguration(f.wifi).value_or(QVariantMap());
    // The name after the # is stored together with the address.
    QCOMPARE(written.value("ServerAddresses").toStringList(),
             (QStringList{"1.1.1.1#cloudflare-dns.com", "1.0.0.1#cloudflare-dns.com"}));
    QCOMPARE(written.value("Encryption").toString(), "required");

    QCOMPARE(f.run({"status"}), ExitStatus::done);
    // Only the end of the row is compared: the DNS cell with its encryption mark, the two blanks
    // between columns, and the preset's name.
    QVERIFY2(
        f.out.contains("1.1.1.1#cloudflare-dns.com, 1.0.0.1#cloudflare-dns.com · \U0001F512 TLS  Cloudflare TLS\n"),
        qPrintable(f.out));
    QCOMPARE(f.run({"status", "--json"}), ExitStatus::done);
    const QJsonObject wifi = parsedObject(f.out).value("connections").toArray().at(0).toObject();
    QCOMPARE(wifi.value("encryption").toString(), "required");
    QCOMPARE(wifi.value("preset").toObject().value("match").toString(), "exact");

    // The plain preset with the same servers writes no encryption, and leaves none behind.
    QCOMPARE(f.run({"use", "Cloudflare", "--connection", "Wi-Fi"}), ExitStatus::done);
    // Looks for the key itself and not its value, so a leftover with an empty or "off" value would
    // fail as well. It proves something only because the encrypted preset was written before.
    QVERIFY(!f.net.store.dnsConfiguration(f.wifi).value_or(QVariantMap()).contains("Encryption"));
}

// A connection deleted while the password was asked for: the others still change, the status says one failed.
void TestCommandLine::aVanishedConnectionFailsAloneAndTheOthersSwitch()
{
    Fixture f;
    // Called while the authorization is being requested, that is, after the command has chosen its
    // connections and before it changes them. It clears itself once the service is gone, so that a
    // later request doesn't try to remove it again.
    f.net.authority.duringRequest = [&f] {
        f.net.store.removeService(f.wifi);
        f.net.authority.duringRequest = nullptr;
    };
    // One failed connection decides the exit status although Wired was switched: the error goes to
    // standard error, the success to standard output.
    QCOMPARE(f.run({"use", "Router"}), ExitStatus::failed);
    QCOMPARE(f.err, "nimbrel: Wi-Fi: Couldn't change DNS. That network service is no longer available. It may have "
                    "been unplugged or disabled.\n");
    QCOMPARE(f.out, "Wired: Router (192.168.88.1)\n");
    QCOMPARE(f.net.store.servers(f.wired), QStringList{"192.168.88.1"});
}

// The authority's possible answers with the text for each. They share one exit status, so a script
// can tell a lack of permission from other failures, and the message gives the details.
void TestCommandLine::eachAuthorizationFailureEndsWithItsExitStatus_data()
{
    QTest::addColumn<qint32>("answer");
    QTest::addColumn<ExitStatus>("status");
    QTest::addColumn<QString>("error");

    // Cancelling was the user's own choice, so the text doesn't begin with "Couldn't change DNS"
    // as the other rows do.
    QTest::newRow("cancelled") << Authority::statusCanceled << ExitStatus::notAuthorized
                               << "nimbrel: Wi-Fi: authorization was cancelled; its DNS was not changed.\n";
    QTest::newRow("refused") << Authority::statusDenied << ExitStatus::notAuthorized
                             << "nimbrel: Wi-Fi: Couldn't change DNS. The system did not allow this account to change "
                                "DNS. You need to be an administrator of this computer to change DNS.\n";
    QTest::newRow("not given") << Authority::statusNotGiven << ExitStatus::notAuthorized
                               << "nimbrel: Wi-Fi: Couldn't change DNS. The administrator password was not given, or "
                                  "it was not accepted. DNS was not changed.\n";
    QTest::newRow("no agent, no terminal")
        << Authority::statusInteractionNotAllowed << ExitStatus::notAuthorized
        << "nimbrel: Wi-Fi: Couldn't change DNS. No authentication agent is running to ask for an administrator "
           "password. Start your desktop's polkit authentication agent, or run the command in a terminal, where it "
           "asks for the password itself.\n";
}

void TestCommandLine::eachAuthorizationFailureEndsWithItsExitStatus()
{
    QFETCH(qint32, answer);
    QFETCH(ExitStatus, status);
    QFETCH(QString, error);
    Fixture f;
    // The fake authority gives this answer to a request that has no other answer prepared, so the
    // first connection, Wi-Fi, meets it and is the one named in the message.
    f.net.authority.defaultAnswer = answer;
    QCOMPARE(f.run({"use", "Router"}), status);
    QCOMPARE(f.err, error);
    // The second connection is not tried: it would fail the same way.
    QCOMPARE(f.net.authority.requestCount(), 1);
    QVERIFY(f.net.store.writes().isEmpty());
}

// No agent serves the command: the message says whether there was no terminal, no pkttyagent, or a pkttyagent that
// ended before it registered.
void TestCommandLine::noAgentToAsk_data()
{
    // An empty script means that no agent is placed at the path at all. The expected texts are
    // only the part that follows the common beginning of the message.
    QTest::addColumn<bool>("hasTerminal");
    QTest::addColumn<QString>("agentScript");
    QTest::addColumn<QString>("why");

    QTest::newRow("no terminal") << false << QString()
                                 << "and there is no terminal to ask on. Run the command in a terminal, where it asks "
                                    "for the password itself, or start your desktop's polkit authentication agent.";
    QTest::newRow("pkttyagent not installed")
        << true << QString()
        << "and polkit's text agent pkttyagent, which would ask on this terminal, is not installed. Install the "
           "package polkitd, or start your desktop's polkit authentication agent.";
    QTest::newRow("pkttyagent ended early")
        << true << "#!/bin/sh\nexit 1\n"
        << "and polkit's text agent pkttyagent could not take its place on this terminal: it ended or did not "
           "register with polkit in time. Start your desktop's polkit authentication agent, or try again.";
}

// Needs its own command line, because the fixture's is built without a terminal agent. The fixture
// still provides the settings, the network store and the streams.
void TestCommandLine::noAgentToAsk()
{
    QFETCH(bool, hasTerminal);
    QFETCH(QString, agentScript);
    QFETCH(QString, why);
    Fixture f;
    // A path in a folder that doesn't exist, so without a script there is nothing to start.
    QString agent = f.folder.filePath("no-such-folder/pkttyagent");
    if (!agentScript.isEmpty()) {
        agent = f.folder.filePath("pkttyagent");
        QFile script(agent);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(agentScript.toUtf8());
        // Closed before it is used: closing writes out the buffered text, and Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    f.net.authority.defaultAnswer = Authority::statusInteractionNotAllowed;
    // Each object holds on to the one before it, so they are built from the inside out and
    // destroyed in reverse. The command line gets the same agent object twice: through the
    // network's holder, and directly as its last argument.
    TerminalAgentAuthority agents(f.net.authority, hasTerminal, agent);
    AuthorizationHolder holder(agents);
    NetworkConfig network(f.net.store, holder);
    CommandLine commandLine(
        f.store, [&network]() -> NetworkConfig & { return network; }, [&f]() -> SpeedTest & { return f.speedTest; },
        f.in, f.outStream, f.errStream, &agents);
    // Names one connection, so that exactly one error line is expected.
    QCOMPARE(commandLine.run(QStringList{"use", "Router", "--connection", "Wi-Fi"}), ExitStatus::notAuthorized);
    QCOMPARE(f.err, "nimbrel: Wi-Fi: Couldn't change DNS. No authentication agent is running to ask for an "
                    "administrator password, " +
                        why + "\n");
    QVERIFY(f.net.store.writes().isEmpty());
}

// Names from outside (a Wi-Fi network's name is chosen by whoever runs the access point) cannot steer the terminal,
// forge a table row or reorder the text around them; --json keeps them as they are.
void TestCommandLine::hostileNamesShownPlain_data()
{
    // The name as it is stored, and the same name as the terminal may show it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    // The literal is split because a \x escape takes in as many hexadecimal digits as follow it,
    // and the E of "Evil" is one.
    QTest::newRow("title sequence") << "\x1b]0;owned\x07"
                                       "Evil"
                                    << "\\e]0;owned\\x07Evil";
    QTest::newRow("newline forging a row") << "Evil\nFake  wifi  active  1.1.1.1  Cloudflare"
                                           << "Evil\\nFake  wifi  active  1.1.1.1  Cloudflare";
    // The character is added by its code, since it would be invisible here and would turn the text
    // around it in an editor.
    QTest::newRow("right-to-left override") << QString("Evil") + QChar(0x202E) + "txt"
                                            << "Evil\\u202Etxt";
    QTest::newRow("tab") << "Evil\tNet"
                         << "Evil\\tNet";
    // A backslash is doubled. Without that, a name that holds a backslash and an e would look the
    // same as one with an escape character.
    QTest::newRow("backslash") << "Evil\\e"
                               << "Evil\\\\e";
    // Only characters that can do harm are replaced; printable letters beyond ASCII pass through
    // unchanged.
    QTest::newRow("umlauts stay") << "Büro Größe"
                                  << "Büro Größe";
}

// Gives a connection and a preset the same hostile name and the same server. The preset then
// matches the connection, and the name turns up in the first and in the last column of one row.
void TestCommandLine::hostileNamesShownPlain()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    Fixture f;
    f.net.store.addService({ServiceID("evil-uuid"), name, "Ethernet", "eth1", true}, {"9.9.9.9"});
    AppSettings settings = f.store.load();
    settings.presets.append(DNSPreset{QUuid::createUuid(), name, {"9.9.9.9"}});
    QVERIFY(f.store.save(settings).has_value());

    // Tables: one line per row, the name shown, the next column where the header has it.
    const auto rowOf = [&f](const QString &start) {
        // Finds a table row by its first cell. The blank after the name makes sure that the cell
        // ends there and that the name isn't just the start of a longer one. If no line fits, the
        // result is empty, which the callers check.
        const QStringList lines = f.out.split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line.startsWith(start + u' '))
                return line;
        }
        return QString();
    };
    QCOMPARE(f.run({"status", "--all"}), ExitStatus::done);
    // The header and four connections: Wi-Fi, Wired, the VPN and the one added here. A line break
    // that got through from the name would make it 6.
    QCOMPARE(f.out.count(u'\n'), 5);
    QString row = rowOf(shown);
    QVERIFY2(!row.isEmpty(), qPrintable(f.out));
    // The header is the first line of the output, so a position within the whole text is also the
    // column's position. The cell starts there only if the padding was computed from the name as
    // shown and not as stored.
    QCOMPARE(row.indexOf(QStringLiteral("ethernet")), f.out.indexOf(QStringLiteral("KIND")));
    QCOMPARE(row.indexOf(QStringLiteral("9.9.9.9")), f.out.indexOf(QStringLiteral("DNS")));
    QVERIFY(row.endsWith(QStringLiteral("  ") + shown));

    QCOMPARE(f.run({"presets"}), ExitStatus::done);
    // The header and three presets, the fixture's two and the one added.
    QCOMPARE(f.out.count(u'\n'), 4);
    row = rowOf(shown);
    QVERIFY2(!row.isEmpty(), qPrintable(f.out));
    QCOMPARE(row.indexOf(QStringLiteral("9.9.9.9")), f.out.indexOf(QStringLiteral("SERVERS")));

    // --json: the names as they are.
    QCOMPARE(f.run({"presets", "--json"}), ExitStatus::done);
    // The added preset is the last one stored, hence last(). Reading the output back also shows
    // that it is a valid document for an import.
    QCOMPARE(PresetTransfer::read(f.out.toUtf8())->last().name, name);
    QCOMPARE(f.run({"status", "--all", "--json"}), ExitStatus::done);
    QCOMPARE(parsedObject(f.out).value("connections").toArray().last().toObject().value("name").toString(), name);

    // Lines and messages.
    QCOMPARE(f.run({"use", name, "--connection", name}), ExitStatus::done);
    QCOMPARE(f.out, shown + ": " + shown + " (9.9.9.9)\n");
    // With the x added, the name belongs to no preset, so it comes back inside an error message.
    QCOMPARE(f.run({"use", name + "x"}), ExitStatus::usage);
    QCOMPARE(f.err, "nimbrel: no preset is named \"" + shown + "x\"; \"nimbrel presets\" lists them\n");
    QCOMPARE(f.run({"auto", "--connection", name + "x"}), ExitStatus::usage);
    QCOMPARE(f.err, "nimbrel: no connection is named \"" + shown + "x\"; \"nimbrel status --all\" lists them\n");
    QCOMPARE(f.run({"status", name}), ExitStatus::usage);
    QVERIFY2(f.err.startsWith("nimbrel: unexpected argument \"" + shown + "\" for \"status\"\n"), qPrintable(f.err));
    // Here the name is used as a path of a file that doesn't exist. The system's own reason
    // follows the colon, so only the beginning is compared, and the single line end shows that the
    // name didn't break the message in two.
    QCOMPARE(f.run({"presets", "import", name}), ExitStatus::failed);
    QVERIFY2(f.err.startsWith("nimbrel: could not read " + shown + ": "), qPrintable(f.err));
    QCOMPARE(f.err.count(u'\n'), 1);
}

// Takes presets from one settings folder to another and back in again, checking that ids survive
// and that a repeated import doesn't add copies.
void TestCommandLine::exportedPresetsImportWithTheirIds()
{
    Fixture f;
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath("presets.json");
    QCOMPARE(f.run({"presets", "export", file}), ExitStatus::done);
    const QList<DNSPreset> exported = f.store.load().presets;

    // The dash sends the document to standard output, where it must be the whole output: one more
    // line would keep it from being read back.
    QCOMPARE(f.run({"presets", "export", "-"}), ExitStatus::done);
    QCOMPARE(PresetTransfer::read(f.out.toUtf8()), exported);

    // Into an empty settings folder: the seeded presets stay, the file's come after them with their ids.
    SettingsStore other(elsewhere.filePath("config"));
    // Works on the other store but shares the fixture's input and streams.
    CommandLine importing(
        other, [&f]() -> NetworkConfig & { return f.net.config; }, [&f]() -> SpeedTest & { return f.speedTest; }, f.in,
        f.outStream, f.errStream);
    QCOMPARE(importing.run(QStringList{"presets", "import", file}), ExitStatus::done);
    const QList<DNSPreset> imported = other.load().presets;
    // A folder without settings starts out with the seeded presets, so the two imported ones come
    // on top of them.
    QCOMPARE(imported.size(), AppSettings::seeded().presets.size() + exported.size());
    QCOMPARE(imported.sliced(AppSettings::seeded().presets.size()), exported);

    // Through standard input, once more: the same ids are updated, nothing is added.
    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The file's bytes take the way through standard input this time, so both ways of importing
    // see the same document.
    f.in.setData(source.readAll());
    QVERIFY(f.in.open(QIODevice::ReadOnly));
    QCOMPARE(importing.run(QStringList{"presets", "import", "-"}), ExitStatus::done);
    QCOMPARE(other.load().presets, imported);
}

// Each row puts something other than a regular file at the target's name. The export must neither
// write through it nor replace it.
void TestCommandLine::exportRefusesAnythingButARegularFile_data()
{
    // What stands at the file's name, and how the error names it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");

    QTest::newRow("a link into another folder") << "link"
                                                << "a symbolic link";
    QTest::newRow("a link that leads nowhere, where nothing may appear") << "dangling link"
                                                                         << "a symbolic link";
    QTest::newRow("a FIFO") << "fifo"
                            << "a named pipe (FIFO)";
    QTest::newRow("a device like /dev/null") << "device"
                                             << "a device";
    QTest::newRow("a folder") << "folder"
                              << "a folder";
}

// Compares both folders before and after: the one that holds the target, and the one that the
// links lead into.
void TestCommandLine::exportRefusesAnythingButARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    Fixture f;
    // As in a sticky folder that everyone may write, where the link was planted; the folder it leads into holds
    // a file that the export must not replace.
    QTemporaryDir shared;
    QTemporaryDir protectedFolder;
    QFile precious(protectedFolder.filePath("precious"));
    // write() returns the number of bytes taken, and "precious" has 8, so a short write is caught
    // before the test relies on the file.
    QVERIFY(precious.open(QIODevice::WriteOnly) && precious.write("precious") == 8);
    precious.close();
    const QString file = shared.filePath("presets.json");
    // mkfifo and mknod are system calls that take the path as bytes in the file system's encoding.
    const QByteArray native = QFile::encodeName(file);
    // Creates the obstacle. For the device, mknod runs inside the condition: if it succeeds, the
    // branch isn't taken and the chain simply ends; if it fails, which is usual without root's
    // rights, the row is skipped. The numbers 1 and 3 are those of /dev/null on Linux.
    if (kind == "link")
        QVERIFY(QFile::link(precious.fileName(), file));
    else if (kind == "dangling link")
        QVERIFY(QFile::link(protectedFolder.filePath("missing"), file));
    else if (kind == "fifo")
        QVERIFY(::mkfifo(native.constData(), 0644) == 0);
    else if (kind == "device" && ::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("this system does not let the test make a device node");
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(file));
    // Taken after the obstacle is in place, so that it belongs to the expected state.
    const auto sharedBefore = snapshotOf(shared.path());
    const auto protectedBefore = snapshotOf(protectedFolder.path());

    QCOMPARE(f.run({"presets", "export", file}), ExitStatus::failed);

    QCOMPARE(f.err, "nimbrel: Could not open \"" + file + "\" for writing: it is " + named +
                        ", not a regular file; nothing was written\n");
    QVERIFY(f.out.isEmpty());
    // Equal snapshots mean that the obstacle is still there and that no temporary file was left
    // beside it.
    QCOMPARE(snapshotOf(shared.path()), sharedBefore);
    QCOMPARE(snapshotOf(protectedFolder.path()), protectedBefore);
}

// The counterpart of the refusals: an existing regular file gets the new content but keeps its
// permissions.
void TestCommandLine::exportReplacesARegularFile()
{
    Fixture f;
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath("presets.json");
    QFile old(file);
    // "an older export" has 15 characters, so this confirms that the old content was written in
    // full.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older export") == 15);
    old.close();
    // Set explicitly, so that the result doesn't depend on the umask and differs from what a newly
    // created file usually gets.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);

    QCOMPARE(f.run({"presets", "export", file}), ExitStatus::done);

    // The report goes to standard error even on success, which leaves standard output free for the
    // document when the target is a dash.
    QCOMPARE(f.err, "nimbrel: exported 2 to " + file + ".\n");
    // The snapshot must hold this one file with the new document: the old text is gone, and
    // nothing else is left in the folder.
    QCOMPARE(snapshotOf(elsewhere.path()),
             (FolderSnapshot{{"presets.json", PresetTransfer::document(f.store.load().presets)}}));
    // This is 0640 in Qt's terms. The owner's rights appear twice because Qt also reports what the
    // current user may do, and here that is the owner.
    QCOMPARE(QFileInfo(file).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

void TestCommandLine::commandsStopWhenTheSettingsCannotBeRead_data()
{
    // The command ("FILE" stands for a file of presets beside the settings) and what keeps the settings from
    // being read: "folder" (one at settings.json) or "unreadable" (a file this user may not read).
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("blocker");

    // The eight commands are combined with both blockers, which gives 16 rows with names such as
    // "folder: presets --json".
    const QList<QStringList> commands{{"status"},
                                      {"use", "Router"},
                                      {"auto"},
                                      {"presets"},
                                      {"presets", "--json"},
                                      {"presets", "export", "FILE"},
                                      {"test"},
                                      {"presets", "import", "FILE"}};
    for (const QString blocker : {"folder", "unreadable"}) {
        for (const QStringList &command : commands) {
            QTest::addRow("%s: %s", qPrintable(blocker), qPrintable(command.join(u' '))) << command << blocker;
        }
    }
}

// A command that can't read the settings must stop before it does anything: no output, no change
// in the folder, no DNS written and no query sent.
void TestCommandLine::commandsStopWhenTheSettingsCannotBeRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, blocker);
    Fixture f;
    const QString settings = f.store.documentPath();
    QTemporaryDir presetsFolder;
    const QString file = presetsFolder.filePath("presets.json");
    // The real path is known only now, since the temporary folder doesn't exist yet when the rows
    // are made.
    arguments.replaceInStrings(QStringLiteral("FILE"), file);
    // The import gets a valid document, so that the settings are the only thing that can stop it.
    // For the export the file is left out on purpose, since the test checks at the end that it
    // wasn't created.
    if (arguments.contains("import")) {
        QFile presets(file);
        const QByteArray document = PresetTransfer::document({DNSPreset{QUuid::createUuid(), "Quad9", {"9.9.9.9"}}});
        QVERIFY(presets.open(QIODevice::WriteOnly) && presets.write(document) == document.size());
    }
    QString reason;
    if (blocker == "folder") {
        QVERIFY(QFile::remove(settings));
        QVERIFY(QDir().mkdir(settings));
        reason = "is a folder, not a regular file; it was left as it is";
    } else {
        // A folder that the user could move the file out of, as the command must not.
        for (const QString &folder : {f.folder.path(), presetsFolder.path()})
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        // Takes away every permission, the owner's included.
        QVERIFY(::chmod(QFile::encodeName(settings).constData(), 0) == 0);
        reason = "could not be read (Permission denied); it was left as it is";
    }
    // Taken after the blocker is in place and before the command runs, so the blocker itself must
    // also survive.
    const auto before = snapshotOf(f.folder.path());

    ExitStatus status;
    {
        // Created only for the unreadable file and destroyed at the end of this block, so the
        // command runs under it and the checks that follow do not.
        std::optional<ActingAsNobody> nobody;
        if (blocker == "unreadable") {
            nobody.emplace();
            QVERIFY(nobody->ready());
        }
        status = f.run(arguments);
    }

    QCOMPARE(status, ExitStatus::failed);
    // The whole of standard error is compared, so the reason must appear once and nothing else may
    // be added, whichever command was run.
    QCOMPARE(f.err, "nimbrel: \"" + settings + "\" " + reason + "\n");
    QVERIFY(f.out.isEmpty());
    QCOMPARE(snapshotOf(f.folder.path()), before);
    QVERIFY(f.net.store.writes().isEmpty());
    QVERIFY(f.dns.sent.isEmpty());
    if (arguments.contains("export"))
        QVERIFY(!QFileInfo::exists(file));
}

// An absent file is the normal state of a first start and no error, unlike a file that can't be
// read. The seeded presets are expected, not the two that the fixture had saved.
void TestCommandLine::missingSettingsGiveTheDefaults()
{
    Fixture f;
    QVERIFY(QFile::remove(f.store.documentPath()));
    QCOMPARE(f.run({"presets", "--json"}), ExitStatus::done);
    QCOMPARE(PresetTransfer::read(f.out.toUtf8()), AppSettings::seeded().presets);
    QVERIFY(f.err.isEmpty());
}

void TestCommandLine::administratorsPresetsComeFirstAndTheirLocksHold_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("policy"); // "" or any of: lockPresets, onlyManaged, lockAutomatic
    QTest::addColumn<ExitStatus>("status");
    QTest::addColumn<QString>("out"); // what standard output contains
    QTest::addColumn<QString>("err"); // what standard error contains; empty: nothing

    // Ends before the details of the problem, because the rows only look for this text within
    // standard error.
    const QString unusable = "\"/etc/xdg/Nimbrel/policy.json\" could not be used (not JSON";
    // The managed preset comes first with its note. The user's copy under the same id is not
    // listed, and neither is the managed name in place of another. The id is given in lower case
    // in the test but expected in capitals.
    QTest::newRow("listed first, marked")
        << QStringList{"presets"} << "" << ExitStatus::done
        << "PRESET      SERVERS           ENCRYPTION  ID\n"
           "Office      10.0.0.53         Off         0A000000-0000-4000-8000-000000000001  provided by your "
           "administrator\n"
           "Cloudflare  1.1.1.1, 1.0.0.1  Off         11111111-1111-4111-8111-111111111111\n"
        << unusable;
    QTest::newRow("listed as JSON") << QStringList{"presets", "--json"} << "" << ExitStatus::done << "\"managed\": true"
                                    << unusable;
    // Looks for two neighbouring lines of the indented JSON. The 16 blanks are four levels of
    // four: the document, the array, the connection and its preset.
    QTest::newRow("a connection on a managed preset")
        << QStringList{"status", "--json"} << "" << ExitStatus::done
        << "\"id\": \"0A000000-0000-4000-8000-000000000001\",\n                \"managed\": true," << unusable;
    // The lock is on, but this preset is the administrator's own, so the switch goes through.
    QTest::newRow("a managed preset is applied")
        << QStringList{"use", "office"} << "onlyManaged" << ExitStatus::done << "" << unusable;
    QTest::newRow("only managed presets: the user's own is refused")
        << QStringList{"use", "cloudflare"} << "onlyManaged" << ExitStatus::failed << ""
        << "nimbrel: your administrator allows only the presets they provide, and \"Cloudflare\" is not one of "
           "them;";
    QTest::newRow("automatic is refused where locked")
        << QStringList{"auto"} << "onlyManaged lockAutomatic" << ExitStatus::failed << ""
        << "nimbrel: your administrator does not allow automatic DNS;";
    QTest::newRow("automatic stays without its lock")
        << QStringList{"auto"} << "onlyManaged" << ExitStatus::done << "" << unusable;
    QTest::newRow("import refused where presets are locked")
        << QStringList{"presets", "import", "-"} << "lockPresets" << ExitStatus::failed << ""
        << "nimbrel: your administrator does not allow changing presets; nothing was imported.";
    // The second preset in the document has the managed id. It stops the whole import, so the
    // first one, which would be fine on its own, isn't added either.
    QTest::newRow("import never overwrites a managed preset")
        << QStringList{"presets", "import", "-"} << "" << ExitStatus::failed << ""
        << "nimbrel: standard input: presets[1] is provided by your administrator and cannot be changed by an "
           "import; nothing was imported.";
}

// All rows share one setup: a managed preset, a user's copy with the same id, a connection that
// uses the managed server, and a document waiting on standard input. They differ in the command
// and in the locks.
void TestCommandLine::administratorsPresetsComeFirstAndTheirLocksHold()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, policy);
    QFETCH(ExitStatus, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    Fixture f;
    const DNSPreset office{
        QUuid::fromString(QStringLiteral("0a000000-0000-4000-8000-000000000001")), "Office", {"10.0.0.53"}};
    AppSettings settings = f.store.load();
    // The user's own copy of the managed preset, and their own presets.
    settings.presets.append(DNSPreset{office.id, "Office (mine)", {"192.168.1.1"}});
    QVERIFY(f.store.save(settings).has_value());
    f.managed.presets = {office};
    // The locks are words within one string, so a row can switch on several, as "onlyManaged
    // lockAutomatic" does.
    f.managed.presetsLocked = policy.contains("lockPresets");
    f.managed.onlyManagedPresets = policy.contains("onlyManaged");
    f.managed.automaticLocked = policy.contains("lockAutomatic");
    f.managed.problems = {"\"/etc/xdg/Nimbrel/policy.json\" could not be used (not JSON: garbage at byte 0); "
                          "Nimbrel goes on without it."};
    // Filled for each row, though only the imports read it. The managed preset stands second, at
    // the index that the error names.
    f.in.setData(PresetTransfer::document({DNSPreset{QUuid::createUuid(), "New", {"10.1.1.1"}}, office}));
    // Written straight into the store, so that the connection is already on the managed preset
    // before the first command.
    f.net.store.setServers(f.wired, office.servers);
    QVERIFY(f.in.open(QIODevice::ReadOnly));

    QCOMPARE(f.run(arguments), status);
    QVERIFY2(f.out.contains(out), qPrintable(f.out));
    QVERIFY2(f.err.contains(err), qPrintable(f.err));
    // A problem with the administrator's files is named once, not per line.
    QVERIFY(f.err.count("policy.json") <= 1);
    QVERIFY(!f.out.contains("Office (mine)"));
    // The three are Cloudflare, Router and the user's copy. A refused import must not have added
    // "New" as a fourth.
    if (status != ExitStatus::done)
        QCOMPARE(f.store.load().presets.size(), 3);
}

// This file can be read but not understood, so it is moved aside and the defaults are used. A file
// that can't be read at all is left in place, and the command fails.
void TestCommandLine::unusableSettingsAreNamedOnce()
{
    Fixture f;
    QFile file(f.store.documentPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Valid JSON with the wrong type in it, so the message is about the field and not about the
    // syntax.
    file.write("{\"presets\": 3}");
    file.close();

    QCOMPARE(f.run({"presets", "--json"}), ExitStatus::done);
    QCOMPARE(PresetTransfer::read(f.out.toUtf8()), AppSettings::seeded().presets);
    const QString movedTo = f.store.documentPath() + ".corrupt";
    QVERIFY(QFile::exists(movedTo));
    QCOMPARE(f.err, "nimbrel: \"" + f.store.documentPath() +
                        "\" could not be used (presets: not an array). It was "
                        "moved to \"" +
                        movedTo + "\", and the default presets are used.\n");

    // The unusable file is out of the way now, so the second run has nothing to report.
    QCOMPARE(f.run({"presets", "--json"}), ExitStatus::done);
    QVERIFY(f.err.isEmpty());
}

// An import goes by id and not by name: a known id updates that preset where it stands, and a new
// id is appended.
void TestCommandLine::importMergesById()
{
    Fixture f;
    const QUuid newID = QUuid::fromString(QStringLiteral("33333333-3333-4333-8333-333333333333"));
    const QUuid blankID = QUuid::fromString(QStringLiteral("44444444-4444-4444-8444-444444444444"));
    const QByteArray document = PresetTransfer::document({
        DNSPreset{routerID, "  ", {"10.0.0.1"}},         // blank: keeps "Router"
        DNSPreset{newID, "Cloudflare", {"9.9.9.9"}},     // a name in use under another id: added beside it
        DNSPreset{cloudflareID, "CF", {"1.1.1.1"}},      // renamed in place
        DNSPreset{blankID, "", {"2606:4700:4700::1111"}} // new and blank: the usual name for a new preset
    });
    f.in.setData(document);
    QVERIFY(f.in.open(QIODevice::ReadOnly));
    QCOMPARE(f.run({"presets", "import", "-"}), ExitStatus::done);
    // Router and Cloudflare are the two updated, by their ids; the other two are new.
    QCOMPARE(f.err, "nimbrel: imported 4 from standard input: 2 updated, 2 added.\n");
    // The updated presets keep their places in the settings although the document lists them the
    // other way round. The new ones follow in the document's order.
    QCOMPARE(f.store.load().presets, (QList<DNSPreset>{
                                         DNSPreset{cloudflareID, "CF", {"1.1.1.1"}},
                                         DNSPreset{routerID, "Router", {"10.0.0.1"}},
                                         DNSPreset{newID, "Cloudflare", {"9.9.9.9"}},
                                         DNSPreset{blankID, "New Preset", {"2606:4700:4700::1111"}},
                                     }));
}

// Each row breaks one rule, and the error has to name the place. Several rows put the broken
// preset second, so that the index in the message must be 1 and a valid first preset is seen not
// to be imported alone.
void TestCommandLine::invalidDocumentsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("error");

    const QByteArray good = R"({"id": "33333333-3333-4333-8333-333333333333", "name": "A", "servers": ["9.9.9.9"]})";
    // The text is 13 bytes long, so byte 13 is the point where the input ends.
    QTest::newRow("not JSON") << QByteArray("{\"presets\": [") << "not JSON: unterminated array at byte 13";
    QTest::newRow("no presets") << QByteArray(R"({"preset": []})") << "presets: missing";
    QTest::newRow("an array") << QByteArray("[]") << "document: not an object";
    QTest::newRow("bad id") << QByteArray(R"({"presets": [)" + good +
                                          R"(, {"id": "x", "name": "B", "servers": ["1.1.1.1"]}]})")
                            << "presets[1].id: not a UUID";
    QTest::newRow("host name") << QByteArray(R"({"presets": [)" + good +
                                             R"(, {"id": "44444444-4444-4444-8444-444444444444", "name": "B",
                                                 "servers": ["1.1.1.1", "dns.google"]}]})")
                               << "presets[1].servers[1]: \"dns.google\" is not an IP address";
    QTest::newRow("no server") << QByteArray(R"({"presets": [{"id": "44444444-4444-4444-8444-444444444444",
                                                 "name": "B", "servers": []}]})")
                               << "presets[0].servers: no server listed";
    // Within one document an id may stand only once, even if both entries are equal. That an id is
    // already in the settings is no error: it makes the import an update.
    QTest::newRow("same id twice") << QByteArray(R"({"presets": [)" + good + "," + good + "]}")
                                   << "presets[1].id: the same id as an earlier preset";
    // One server over the limit of 16, which fixes the limit from above. The row for the name does
    // the same with 201 characters against 200.
    QTest::newRow("17 servers") << PresetTransfer::document({DNSPreset{cloudflareID, "A", {"9.9.9.9"}},
                                                             DNSPreset{routerID, "B", QStringList(17, "10.0.0.1")}})
                                << "presets[1].servers: more than 16 servers";
    QTest::newRow("a name of 201 characters")
        << PresetTransfer::document({DNSPreset{cloudflareID, QString(201, u'n'), {"9.9.9.9"}}})
        << "presets[0].name: more than 200 characters";
}

// Compares the settings file byte by byte, so even saving the same content in another form would
// show.
void TestCommandLine::invalidDocumentsChangeNothing()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, error);
    Fixture f;
    QFile settingsFile(f.folder.filePath("settings.json"));
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray before = settingsFile.readAll();
    settingsFile.close();

    f.in.setData(document);
    QVERIFY(f.in.open(QIODevice::ReadOnly));
    QCOMPARE(f.run({"presets", "import", "-"}), ExitStatus::failed);
    QCOMPARE(f.err, "nimbrel: standard input: " + error + "; nothing was imported.\n");
    // The file is opened anew, so it is read from the start and shows what is on disk after the
    // command.
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    QCOMPARE(settingsFile.readAll(), before);

    // A file that can't be opened gives its own message, with the path in place of "standard
    // input". The system's reason after the colon is not compared.
    QCOMPARE(f.run({"presets", "import", f.folder.filePath("missing.json")}), ExitStatus::failed);
    QVERIFY(f.err.startsWith("nimbrel: could not read " + f.folder.filePath("missing.json") + ": "));
}

void TestCommandLine::oversizedInputChangesNothing_data()
{
    QTest::addColumn<QString>("source"); // "-": standard input, "file": a file in the settings folder, else a path
    QTest::addColumn<qint64>("size");    // a valid document padded with blanks to this size; 0: the source itself

    QTest::newRow("a file one byte over the limit") << "file" << SettingsStore::maxDocumentBytes + 1;
    QTest::newRow("standard input one byte over the limit") << "-" << SettingsStore::maxDocumentBytes + 1;
    // Has no end and no useful size to ask for beforehand, so the command must stop reading by
    // itself once it has seen too much.
    QTest::newRow("a device that never ends") << "/dev/zero" << qint64(0);
}

void TestCommandLine::oversizedInputChangesNothing()
{
    QFETCH(QString, source);
    QFETCH(qint64, size);
    Fixture f;
    // A lambda with a result can't contain QVERIFY, so a failed open gives an empty array instead.
    const QByteArray before = [&f] {
        QFile file(f.folder.filePath("settings.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QByteArray document = PresetTransfer::document({DNSPreset{QUuid::createUuid(), "New", {"9.9.9.9"}}});
    // JSON allows blanks after the document, so the padded text stays valid and its size is the
    // only reason to refuse it. qMax keeps the count from going below zero in the row whose size
    // is 0.
    document.append(QByteArray(qMax<qint64>(size - document.size(), 0), ' '));

    // What is passed to the command and what its message calls it differ only for standard input,
    // where "-" becomes "standard input".
    QString argument = source;
    QString shown = source;
    if (source == "-") {
        f.in.setData(document);
        QVERIFY(f.in.open(QIODevice::ReadOnly));
        shown = "standard input";
    } else if (source == "file") {
        argument = shown = f.folder.filePath("presets.json");
        // Goes out of scope at the end of this branch, which closes it and writes out its buffer
        // before the command reads the file.
        QFile file(argument);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(document), document.size());
    }
    QCOMPARE(f.run({"presets", "import", argument}), ExitStatus::failed);
    QCOMPARE(f.err, "nimbrel: " + shown + " is larger than 1 MiB; nothing was imported.\n");
    QFile settingsFile(f.folder.filePath("settings.json"));
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    QCOMPARE(settingsFile.readAll(), before);

    // The same document at the limit itself is imported.
    if (size > 0) {
        // Drops one blank, so the document has exactly the permitted size. Together with the
        // refusal above this pins the limit to the byte.
        document.chop(1);
        // QBuffer ignores setData() while it is open, so it has to be closed before the new
        // content is set.
        f.in.close();
        f.in.setData(document);
        QVERIFY(f.in.open(QIODevice::ReadOnly));
        QCOMPARE(f.run({"presets", "import", "-"}), ExitStatus::done);
        // The fixture's two presets and the imported one.
        QCOMPARE(f.store.load().presets.size(), 3);
    }
}

// The document itself is small here. What is too large is the result of merging it into the
// settings, so the size has to be checked after the merge and before anything is saved.
void TestCommandLine::anImportTheSettingsCannotHoldChangesNothing()
{
    Fixture f;
    // Settings a few bytes below the limit, made so by one very long name: the store takes them as they are.
    AppSettings settings = f.store.load();
    // The bytes still free in the settings file. The name is then made longer by 100 less than
    // that, and as each added letter takes one byte, the saved file ends 100 bytes below the
    // limit. The imported preset needs more than those 100 with its id, name and two servers.
    const qint64 room = SettingsStore::maxDocumentBytes - SettingsDocument::encode(settings).size();
    settings.presets.last().name.append(QString(room - 100, u'r'));
    QVERIFY(f.store.save(settings).has_value());
    QFile settingsFile(f.folder.filePath("settings.json"));
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray before = settingsFile.readAll();
    settingsFile.close();

    f.in.setData(PresetTransfer::document({DNSPreset{QUuid::createUuid(), "Quad9", {"9.9.9.9", "149.112.112.112"}}}));
    QVERIFY(f.in.open(QIODevice::ReadOnly));
    QCOMPARE(f.run({"presets", "import", "-"}), ExitStatus::failed);
    QCOMPARE(f.err, "nimbrel: standard input: would make the settings larger than 1 MiB; nothing was imported.\n");
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    QCOMPARE(settingsFile.readAll(), before);
    // The settings must also still load as they were, very long name included.
    QCOMPARE(f.store.load(), settings);
}

void TestCommandLine::speedTestPrintsATableOfMedians()
{
    using namespace std::chrono_literals;
    Fixture f;
    // Each server is given one result that holds for all of its queries, so the median equals that
    // time and the loss is either 0 or 5.
    f.dns.automatic.emplace("1.1.1.1", DNSQueryResult::answer(12ms));
    f.dns.automatic.emplace("1.0.0.1", DNSQueryResult::answer(30ms));
    f.dns.automatic.emplace("192.168.88.1", DNSQueryResult::failure("No response within 2000 ms.", 2s));
    QCOMPARE(f.run({"test"}), ExitStatus::done);
    // The text ends with a line break, so the last piece of the split is empty. The line before it
    // holds the time of the measurement, which differs from run to run, so both are taken off
    // before the table is compared.
    QStringList lines = f.out.split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    QVERIFY2(lines.takeLast().startsWith("Measured "), qPrintable(f.out));
    // A preset is shown with its best server: 12 ms from the first one and not a mean with the
    // other's 30 ms. Router lost 5 of 5 and has no server to show, yet the command ends with done
    // because another preset answered.
    QCOMPARE(lines,
             (QStringList{"PRESET      MEDIAN     SERVER   LOST", "Cloudflare  12 ms      1.1.1.1  0 of 5  fastest",
                          "Router      no answer  -        5 of 5"}));
    QVERIFY(f.err.isEmpty());
    // Three servers with 5 queries each.
    QCOMPARE(f.dns.sent.size(), 15);
    QVERIFY(f.net.store.writes().isEmpty());
}

void TestCommandLine::speedTestJsonHoldsEveryFigure()
{
    using namespace std::chrono_literals;
    Fixture f;
    // A refusal comes back after 1 ms but counts as lost. It must not make this server look faster
    // than the one that took 1.5 ms to answer.
    f.dns.automatic.emplace("1.1.1.1", DNSQueryResult::failure("The server refused the query.", 1ms));
    // Given in microseconds to show that the JSON keeps fractions: 1500 µs become 1.5 ms, and 800
    // µs become 0.8 ms.
    f.dns.automatic.emplace("1.0.0.1", DNSQueryResult::answer(1500us));
    f.dns.automatic.emplace("192.168.88.1", DNSQueryResult::answer(800us));
    QCOMPARE(f.run({"test", "--json"}), ExitStatus::done);
    const QJsonObject document = parsedObject(f.out);
    QVERIFY(QDateTime::fromString(document.value("takenAt").toString(), Qt::ISODate).isValid());
    QCOMPARE(document.value("domain").toString(), "nimbrel.test");
    QCOMPARE(document.value("queriesPerServer").toInt(), 5);
    QCOMPARE(document.value("timeoutMs").toInt(), 2000);
    const QJsonArray presets = document.value("presets").toArray();
    QCOMPARE(presets.size(), 2);
    const QJsonObject cloudflare = presets.at(0).toObject();
    QCOMPARE(cloudflare.value("id").toString(), "11111111-1111-4111-8111-111111111111");
    QCOMPARE(cloudflare.value("name").toString(), "Cloudflare");
    QCOMPARE(cloudflare.value("servers").toArray(), QJsonArray({"1.1.1.1", "1.0.0.1"}));
    QCOMPARE(cloudflare.value("answered").toBool(), true);
    QCOMPARE(cloudflare.value("medianMs").toDouble(), 1.5);
    QCOMPARE(cloudflare.value("bestServer").toString(), "1.0.0.1");
    QCOMPARE(cloudflare.value("fastest").toBool(), false);
    // A figure that doesn't exist is null, and its key is still there. The TLS fields are null for
    // both servers because the preset is not encrypted.
    QCOMPARE(cloudflare.value("perServer").toArray(), QJsonArray({QJsonObject{{"server", "1.1.1.1"},
                                                                              {"answered", 0},
                                                                              {"lost", 5},
                                                                              {"medianMs", QJsonValue()},
                                                                              {"tlsSetupMs", QJsonValue()},
                                                                              {"tlsFailure", QJsonValue()}},
                                                                  QJsonObject{{"server", "1.0.0.1"},
                                                                              {"answered", 5},
                                                                              {"lost", 0},
                                                                              {"medianMs", 1.5},
                                                                              {"tlsSetupMs", QJsonValue()},
                                                                              {"tlsFailure", QJsonValue()}}}));
    QCOMPARE(cloudflare.value("encrypted").toBool(), false);
    QCOMPARE(cloudflare.value("tlsSetupMs"), QJsonValue());
    const QJsonObject router = presets.at(1).toObject();
    QCOMPARE(router.value("medianMs").toDouble(), 0.8);
    // 0.8 ms against 1.5 ms, so the second preset is the fastest while the order of the presets
    // stays that of the settings.
    QCOMPARE(router.value("fastest").toBool(), true);
    QVERIFY(f.err.isEmpty());
}

void TestCommandLine::speedTestShowsTheTlsSetUpOfEncryptedPresets()
{
    using namespace std::chrono_literals;
    Fixture f;
    // Starts from empty settings, so that the encrypted preset is the only one tested and the
    // plain client should have nothing to do.
    AppSettings settings;
    settings.presets = {
        {cloudflareID, "Quad9", {"9.9.9.9#dns.quad9.net", "149.112.112.112#dns.quad9.net"}, DnsEncryption::required}};
    QVERIFY(f.store.save(settings).has_value());
    // The scripts go by the address alone, without the name after the #. This connection takes 30
    // ms to set up and then answers in 12 ms; the table must show the two times apart and not as
    // 42 ms.
    f.tls.scripts.emplace("9.9.9.9", ScriptedDNSOverTLSClient::Script{30ms, DNSQueryResult::answer(12ms)});
    // The connection fails, so there is no query result to give.
    f.tls.scripts.emplace(
        "149.112.112.112",
        ScriptedDNSOverTLSClient::Script{std::unexpected(QStringLiteral("The server's certificate did not pass the "
                                                                        "check: The certificate has expired")),
                                         {}});
    QCOMPARE(f.run({"test"}), ExitStatus::done);
    QStringList lines = f.out.split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    QVERIFY2(lines.takeLast().startsWith("Measured "), qPrintable(f.out));
    // The failed server doesn't spoil the preset's row, which shows the good one. Its reason
    // follows below the table on a line of its own, with the preset and the server.
    QCOMPARE(lines, (QStringList{"PRESET  MEDIAN                    SERVER                 LOST",
                                 "Quad9   12 ms (TLS set-up 30 ms)  9.9.9.9#dns.quad9.net  0 of 5  fastest",
                                 "Quad9, 149.112.112.112#dns.quad9.net: The server's certificate did not pass the "
                                 "check: The certificate has expired"}));
    // A server whose encrypted connection failed must not be asked over plain DNS instead.
    QVERIFY(f.dns.sent.isEmpty());

    f.out.clear();
    QCOMPARE(f.run({"test", "--json"}), ExitStatus::done);
    const QJsonObject preset = parsedObject(f.out).value("presets").toArray().at(0).toObject();
    QCOMPARE(preset.value("encrypted").toBool(), true);
    QCOMPARE(preset.value("medianMs").toDouble(), 12.0);
    QCOMPARE(preset.value("tlsSetupMs").toDouble(), 30.0);
    const QJsonArray servers = preset.value("perServer").toArray();
    QCOMPARE(servers.at(0).toObject().value("tlsSetupMs").toDouble(), 30.0);
    QCOMPARE(servers.at(0).toObject().value("tlsFailure"), QJsonValue());
    QCOMPARE(servers.at(1).toObject().value("tlsSetupMs"), QJsonValue());
    // Without a connection no query could be answered, so all 5 count as lost. The reason is in
    // the field for the TLS failure.
    QCOMPARE(servers.at(1).toObject().value("lost").toInt(), 5);
    QCOMPARE(servers.at(1).toObject().value("tlsFailure").toString(),
             "The server's certificate did not pass the check: The certificate has expired");
}

// Silence from every server is a failure, with advice on standard error. Having nothing to test is
// not: it ends with done and explains on standard output what to do.
void TestCommandLine::silentServersShowAsNoAnswer_data()
{
    QTest::addColumn<QList<DNSPreset>>("presets");
    QTest::addColumn<ExitStatus>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("no server answered")
        << QList<DNSPreset>{{QUuid::createUuid(), "Office", {"10.9.9.9"}}} << ExitStatus::failed
        << "PRESET  MEDIAN     SERVER  LOST\nOffice  no answer  -       5 of 5\n"
        << "nimbrel: no server answered within 2000 ms. Check that this computer is connected to a network, then "
           "test again.\n";
    QTest::newRow("no preset has servers")
        << QList<DNSPreset>{{QUuid::createUuid(), "Empty", {}}} << ExitStatus::done
        << "No preset has servers to test. Add some in Settings, or import them with: nimbrel presets import FILE\n"
        << QString();
}

void TestCommandLine::silentServersShowAsNoAnswer()
{
    using namespace std::chrono_literals;
    QFETCH(QList<DNSPreset>, presets);
    QFETCH(ExitStatus, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    Fixture f;
    AppSettings settings;
    settings.presets = presets;
    QVERIFY(f.store.save(settings).has_value());
    // Set for both rows, but only the first has a preset with this server.
    f.dns.automatic.emplace("10.9.9.9", DNSQueryResult::failure("No response within 2000 ms.", 2s));
    QCOMPARE(f.run({"test"}), status);
    // The line that says when it was measured follows the table.
    QStringList lines = f.out.split(u'\n');
    // Removes the line with the time and keeps the empty piece after the last line break, so the
    // joined text ends in a line break as the expected one does.
    lines.removeIf([](const QString &line) { return line.startsWith("Measured "); });
    QCOMPARE(lines.join(u'\n'), out);
    QCOMPARE(f.err, err);
}

// Commands that print a table, JSON, a document or the help, so that each kind of output is seen
// to report a failed write.
void TestCommandLine::unwritableOutputFails_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("status") << QStringList{"status"};
    QTest::newRow("status --json") << QStringList{"status", "--json"};
    QTest::newRow("use") << QStringList{"use", "Router"};
    QTest::newRow("presets") << QStringList{"presets"};
    QTest::newRow("presets export -") << QStringList{"presets", "export", "-"};
    QTest::newRow("test") << QStringList{"test"};
    QTest::newRow("test --json") << QStringList{"test", "--json"};
    QTest::newRow("--help") << QStringList{"--help"};
}

// Results written to a full disk: the command fails and says why, on standard error.
void TestCommandLine::unwritableOutputFails()
{
    using namespace std::chrono_literals;
    // Uses its own command line, because the fixture's writes to a string, which can't fail in
    // this way. Errors still go to the fixture's string.
    QFETCH(QStringList, arguments);
    Fixture f;
    // All three servers answer, so the speed test has no other reason to fail than its output.
    f.dns.automatic.emplace("1.1.1.1", DNSQueryResult::answer(12ms));
    f.dns.automatic.emplace("1.0.0.1", DNSQueryResult::answer(30ms));
    f.dns.automatic.emplace("192.168.88.1", DNSQueryResult::answer(5ms));
    // On Linux, writing to this device fails with the error of a full disk.
    QFile full(QStringLiteral("/dev/full"));
    QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Append));
    // A stream over a device collects text in a buffer first, so with short output the error
    // appears only when it is flushed. The command has to flush and look at the result before it
    // settles its exit status.
    QTextStream fullStream(&full);
    CommandLine commandLine(
        f.store, [&f]() -> NetworkConfig & { return f.net.config; }, [&f]() -> SpeedTest & { return f.speedTest; },
        f.in, fullStream, f.errStream);
    QCOMPARE(commandLine.run(arguments), ExitStatus::failed);
    QCOMPARE(f.err, "nimbrel: could not write to standard output: No space left on device\n");
}

// Starts the tests with QCoreApplication and so needs no display. The include after it brings in
// the generated meta-object code, which a Q_OBJECT class defined in a .cpp file needs there.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
