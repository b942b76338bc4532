/*
 * Checks the text, marks and actions of the status menu as plain data, without building a menu on
 * screen. Most tests hand a hand-made input to StatusMenu::describe, which returns a flat list of
 * lines, and compare titles, states and selections by position. The layout tests pass that same
 * list on to MenuLayout, which decides whether it fits and folds preset lines into submenus, while
 * the tooltip tests give the same kind of input to StatusMenu::toolTip. Label escaping and failure
 * texts are checked on their own. Table-driven tests come in pairs: a function ending in _data
 * fills the rows, and its namesake runs once per row.
 */
#include "application/menu/MenuLabel.h"
#include "application/menu/MenuLayout.h"
#include "application/menu/StatusMenu.h"
#include "application/shared/ChangeTexts.h"

#include <QTest>

using namespace nimbrel;

// The tables below have columns of these four types, and QTest carries column values through Qt's
// meta-type system. The macro specialises a Qt template, so it has to stand at global scope with
// fully qualified names, outside the anonymous namespace.
Q_DECLARE_METATYPE(nimbrel::MenuLayout::Layout)
Q_DECLARE_METATYPE(nimbrel::GlobalDnsState)
Q_DECLARE_METATYPE(nimbrel::OtherServers::Finding)
Q_DECLARE_METATYPE(nimbrel::DnsEncryption)

namespace {

// Fixed ids give the shared presets the same identity on each run. Tests that need further presets
// create random ids, since none of the expected values contains an id of a preset.
const QUuid cloudflareId = QUuid::fromString(QLatin1StringView("11111111-1111-1111-1111-111111111111"));
const QUuid routerId = QUuid::fromString(QLatin1StringView("22222222-2222-2222-2222-222222222222"));
// The expected titles and tooltips spell out "Wi-Fi", and the expected selections spell out
// "wifi-uuid", so changing either here breaks string comparisons throughout the tests.
const NetworkServiceInfo wifi{ServiceID("wifi-uuid"), "Wi-Fi", "IEEE80211", "wlan0", true};

// Fills in the presets alone and leaves the other settings at their defaults. The list is taken by
// value and moved, so a caller can pass a braced list directly.
AppSettings settingsWith(QList<DNSPreset> presets)
{
    AppSettings settings;
    settings.presets = std::move(presets);
    return settings;
}

// Must stay below the two ids and the helper's definition: objects in one source file are
// initialised from top to bottom, and this one copies both ids. The number of servers matters too.
// Cloudflare has two, so a connection can match it partly, while Router has one and can match
// fully or not at all.
const AppSettings twoPresets = settingsWith(
    {DNSPreset{cloudflareId, "Cloudflare", {"1.1.1.1", "1.0.0.1"}}, DNSPreset{routerId, "Router", {"192.168.88.1"}}});

// Writes separators as "---" so that one list comparison checks wording, order and grouping
// together. Each line yields exactly one entry, so an index into the result is also an index into
// the lines, which the encrypted preset test relies on.
QStringList titlesOf(const QList<MenuLine> &lines)
{
    QStringList titles;
    for (const MenuLine &line : lines)
        titles.append(line.kind == MenuLine::Kind::separator ? QStringLiteral("---") : line.title);
    return titles;
}

// Returns the first line with this title. Preset titles repeat in each block, so a search for "
// Cloudflare" finds the topmost block's line and never a later one.
MenuLine lineTitled(const QList<MenuLine> &lines, const QString &title)
{
    for (const MenuLine &line : lines) {
        if (line.title == title)
            return line;
    }
    // A title that is not found gives a default-constructed line, so comparisons on it can fail
    // with a readable message. Callers that dereference the selection need to know that the title
    // is present.
    return {};
}

} // namespace

// QtTest runs the private slots in the order declared here and pairs a test with its table by name
// alone. Rename a test and its _data slot together, or the test loses its rows and QFETCH has
// nothing to read.
class TestStatusMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutShownConnectionsTheMenuSaysSo();
    void anUnreadableNetworkIsNamedInTheMenu_data();
    void anUnreadableNetworkIsNamedInTheMenu();
    void aConnectionMarksThePresetItUses_data();
    void aConnectionMarksThePresetItUses();
    void presetLinesCarryTheirSelection();
    void allNetworksMarksTheGlobalDnsWhereItReachesTheResolver_data();
    void allNetworksMarksTheGlobalDnsWhereItReachesTheResolver();
    void emptyPresetNameIsFourSpaces();
    void applicationLinesCarryTheirActionsAndShortcuts();
    void presetsMoveIntoSubmenusOnlyWhenTheMenuIsTooTall_data();
    void presetsMoveIntoSubmenusOnlyWhenTheMenuIsTooTall();
    void submenusKeepMarksAndSelections();
    void toolTipNamesEachConnectionsPresetOrServers_data();
    void toolTipNamesEachConnectionsPresetOrServers();
    void encryptedPresetWhereItCannotBeHad_data();
    void encryptedPresetWhereItCannotBeHad();
    void titleAndToolTipShowTheEncryptionInUse_data();
    void titleAndToolTipShowTheEncryptionInUse();
    void othersAskedWarnAndAreNamed_data();
    void othersAskedWarnAndAreNamed();
    void ampersandsAndUnderscoresShowAsTyped_data();
    void ampersandsAndUnderscoresShowAsTyped();
    void accessKeysAreMarkedAsPanelsReadThem_data();
    void accessKeysAreMarkedAsPanelsReadThem();
    void eachChangeFailureIsExplainedInWords_data();
    void eachChangeFailureIsExplainedInWords();
};

// With no connection to show, one disabled sentence takes the place of the connection blocks. The
// two presets passed in must not appear either, because preset lines exist only inside a block.
void TestStatusMenu::withoutShownConnectionsTheMenuSaysSo()
{
    // The input is filled by position: version text, settings, shown connections, and whether the
    // Settings line is offered. Members after these keep their defaults unless a test sets them.
    const auto lines = StatusMenu::describe({"1.4.2", twoPresets, {}, true});
    QCOMPARE(titlesOf(lines), (QStringList{"Nimbrel", "---", "No network services selected", "---",
                                           "Check for Updates\u2026", "Settings\u2026", "Quit Nimbrel"}));
    // The version travels in the header's detail, apart from its title, so the title comparison
    // above holds for whatever version is passed.
    QCOMPARE(lines[0].kind, MenuLine::Kind::header);
    QCOMPARE(lines[0].detail, "1.4.2");
    QVERIFY(!lines[0].enabled);
    QVERIFY(!lines[2].enabled);
}

// Each row pairs a state of NetworkManager with the sentence that must replace "No network
// services selected". The connection list is empty in both cases, so the sentence depends on the
// availability alone.
void TestStatusMenu::anUnreadableNetworkIsNamedInTheMenu_data()
{
    QTest::addColumn<NetworkStore::Availability>("availability");
    QTest::addColumn<QString>("line");
    QTest::newRow("not running") << NetworkStore::Availability::notRunning << "NetworkManager is not running.";
    QTest::newRow("not answering") << NetworkStore::Availability::notAnswering
                                   << "NetworkManager did not answer in time.";
}

void TestStatusMenu::anUnreadableNetworkIsNamedInTheMenu()
{
    QFETCH(NetworkStore::Availability, availability);
    QFETCH(QString, line);
    // The fifth member is the only difference in kind from the test without connections. The
    // surrounding lines must therefore stay as they are there, including Settings and Quit, which
    // remain reachable while the network cannot be read.
    const auto lines = StatusMenu::describe({"1.0", twoPresets, {}, true, availability});
    QCOMPARE(titlesOf(lines),
             (QStringList{"Nimbrel", "---", line, "---", "Check for Updates\u2026", "Settings\u2026", "Quit Nimbrel"}));
    QVERIFY(!lines[2].enabled);
}

// Each row gives what was read for the connection, the block title it leads to, and the marks of
// its three choices. At most one line is marked here, but a row may mark none.
void TestStatusMenu::aConnectionMarksThePresetItUses_data()
{
    QTest::addColumn<DNSReadResult>("dns");
    QTest::addColumn<QString>("title");
    QTest::addColumn<MenuLine::State>("cloudflare");
    QTest::addColumn<MenuLine::State>("router");
    QTest::addColumn<MenuLine::State>("automatic");

    using S = MenuLine::State;
    QTest::newRow("automatic DNS") << DNSReadResult::notConfigured() << "Wi-Fi  \u00b7  DHCP" << S::off << S::off
                                   << S::on;
    // This row and the next hold the same two servers in opposite order. Both count as an exact
    // match, so Cloudflare is on in both, yet the title repeats the order that was read instead of
    // the preset's own.
    QTest::newRow("exact, stored order shown") << DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"})
                                               << "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1" << S::on << S::off << S::off;
    QTest::newRow("exact in the other order") << DNSReadResult::withServers({"1.0.0.1", "1.1.1.1"})
                                              << "Wi-Fi  \u00b7  1.0.0.1, 1.1.1.1" << S::on << S::off << S::off;
    // One of Cloudflare's two servers is in use, so the preset is mixed instead of on. Router
    // shares no server with the connection and stays off.
    QTest::newRow("partial shows the dash")
        << DNSReadResult::withServers({"1.0.0.1"}) << "Wi-Fi  \u00b7  1.0.0.1" << S::mixed << S::off << S::off;
    // Servers were set by hand, so Automatic must stay off although no preset matches. An
    // unmatched connection thus shows no mark at all, and its title is the place that tells which
    // servers it uses.
    QTest::newRow("servers of no preset")
        << DNSReadResult::withServers({"9.9.9.9"}) << "Wi-Fi  \u00b7  9.9.9.9" << S::off << S::off << S::off;
    // When the connection can no longer be found, its DNS is unknown, so nothing is marked, not
    // even Automatic. The block itself and its choices still appear.
    QTest::newRow("the service vanished")
        << DNSReadResult::unrecognizedService() << "Wi-Fi  \u00b7  unavailable" << S::off << S::off << S::off;
}

void TestStatusMenu::aConnectionMarksThePresetItUses()
{
    QFETCH(DNSReadResult, dns);
    QFETCH(QString, title);
    QFETCH(MenuLine::State, cloudflare);
    QFETCH(MenuLine::State, router);
    QFETCH(MenuLine::State, automatic);

    const auto lines = StatusMenu::describe({"1.0", twoPresets, {{wifi, dns}}, true});
    // The first seven titles run from the header to the separator that closes the block; the
    // application lines after it are checked elsewhere. The four leading spaces are part of the
    // title in the flat layout and mark a line as belonging to the title above it.
    QCOMPARE(titlesOf(lines).mid(0, 7),
             (QStringList{"Nimbrel", "---", title, "    Cloudflare", "    Router", "    Automatic (DHCP)", "---"}));
    QVERIFY(!lines[2].enabled);
    // Indices 0 to 2 are the header, the separator and the connection's title, so the presets
    // start at 3 in settings order and Automatic follows them at 5.
    QCOMPARE(lines[3].state, cloudflare);
    QCOMPARE(lines[4].state, router);
    QCOMPARE(lines[5].state, automatic);
}

// Checks what a click would apply. Two connections and three presets must give 2 * (3 + 1) = 8
// selections, because each block adds its own Automatic line.
void TestStatusMenu::presetLinesCarryTheirSelection()
{
    const NetworkServiceInfo ethernet{ServiceID("eth-uuid"), "Wired", "Ethernet", "eth0", true};
    AppSettings settings = twoPresets;
    settings.presets.append(DNSPreset{QUuid::createUuid(), "Empty", {}});
    const auto lines = StatusMenu::describe(
        {"1.0", settings, {{wifi, DNSReadResult::notConfigured()}, {ethernet, DNSReadResult::notConfigured()}}, true});

    QList<PresetSelection> selections;
    for (const MenuLine &line : lines) {
        // Filtering by action skips titles, separators and application lines. The dereference
        // relies on the rule that a line with the selectPreset action carries a selection.
        if (line.action == MenuLine::Action::selectPreset)
            selections.append(*line.selection);
    }
    // The order is connection by connection, presets in settings order and Automatic last. Names
    // appear without the indent of the line's title. "Empty" and "Automatic (DHCP)" both carry an
    // empty server list, so within one connection the name is all that tells them apart.
    QCOMPARE(selections, (QList<PresetSelection>{
                             {ServiceID("wifi-uuid"), {"1.1.1.1", "1.0.0.1"}, "Cloudflare"},
                             {ServiceID("wifi-uuid"), {"192.168.88.1"}, "Router"},
                             {ServiceID("wifi-uuid"), {}, "Empty"}, // a preset without servers applies automatic
                             {ServiceID("wifi-uuid"), {}, "Automatic (DHCP)"},
                             {ServiceID("eth-uuid"), {"1.1.1.1", "1.0.0.1"}, "Cloudflare"},
                             {ServiceID("eth-uuid"), {"192.168.88.1"}, "Router"},
                             {ServiceID("eth-uuid"), {}, "Empty"},
                             {ServiceID("eth-uuid"), {}, "Automatic (DHCP)"},
                         }));
}

// The rows vary the global DNS, whether it can be chosen for every network, and whether automatic
// DNS is offered. The titles column covers the start of the menu through the end of the Wi-Fi
// block, so it also proves that the connection's own block keeps its place and wording.
void TestStatusMenu::allNetworksMarksTheGlobalDnsWhereItReachesTheResolver_data()
{
    QTest::addColumn<GlobalDnsState>("global");
    QTest::addColumn<bool>("allNetworks");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<MenuLine::State>>("states"); // of the All Networks block's Cloudflare, Router, Automatic
    QTest::addColumn<bool>("automatic");                // whether "Automatic (DHCP)" may be chosen

    using S = MenuLine::State;
    // The connection is on automatic DNS in each row, so its title says DHCP even when a global
    // DNS overrides it. The last row spells its block out because it lacks the Automatic line.
    const QStringList wifiBlock{"Wi-Fi  \u00b7  DHCP", "    Cloudflare", "    Router", "    Automatic (DHCP)", "---"};
    QTest::newRow("none, where it would not reach the resolver")
        << GlobalDnsState{} << false << QStringList{"Nimbrel", "---"} + wifiBlock << QList<S>{} << true;
    // A global DNS is reported even where it cannot be chosen. The warning sits directly under the
    // header, before the separator, and no All Networks block follows, hence the empty list of
    // states.
    QTest::newRow("set, where it would not reach the resolver")
        << GlobalDnsState{true, {"1.1.1.1", "1.0.0.1"}, false} << false
        << QStringList{"Nimbrel", "NetworkManager's global DNS (1.1.1.1, 1.0.0.1) overrides every connection", "---"} +
               wifiBlock
        << QList<S>{} << true;
    // Without a global DNS each connection uses its own servers. The title says so, and Automatic
    // is the marked choice of the block.
    QTest::newRow("none, offered for every network") << GlobalDnsState{} << true
                                                     << QStringList{"Nimbrel",
                                                                    "---",
                                                                    "All Networks  \u00b7  per connection",
                                                                    "    Cloudflare",
                                                                    "    Router",
                                                                    "    Automatic (DHCP)",
                                                                    "---"} +
                                                            wifiBlock
                                                     << QList<S>{S::off, S::off, S::on} << true;
    QTest::newRow("one server of a preset, offered for every network")
        << GlobalDnsState{true, {"1.1.1.1"}, false} << true
        << QStringList{"Nimbrel",
                       "NetworkManager's global DNS (1.1.1.1) overrides every connection",
                       "---",
                       "All Networks  \u00b7  1.1.1.1",
                       "    Cloudflare",
                       "    Router",
                       "    Automatic (DHCP)",
                       "---"} +
               wifiBlock
        << QList<S>{S::mixed, S::off, S::off} << true;
    // A global DNS that is set but empty differs from none at all. The title says "no servers"
    // instead of "per connection", Automatic is not marked, and the warning drops its parentheses
    // because there is nothing to list.
    QTest::newRow("set without servers") << GlobalDnsState{true, {}, false} << true
                                         << QStringList{"Nimbrel",
                                                        "NetworkManager's global DNS overrides every connection",
                                                        "---",
                                                        "All Networks  \u00b7  no servers",
                                                        "    Cloudflare",
                                                        "    Router",
                                                        "    Automatic (DHCP)",
                                                        "---"} +
                                                wifiBlock
                                         << QList<S>{S::off, S::off, S::off} << true;
    // Where the administrator forbids automatic DNS it is offered for no network: for every network it would clear
    // the global DNS.
    QTest::newRow("offered for every network, automatic locked") << GlobalDnsState{} << true
                                                                 << QStringList{"Nimbrel",
                                                                                "---",
                                                                                "All Networks  \u00b7  per connection",
                                                                                "    Cloudflare",
                                                                                "    Router",
                                                                                "---",
                                                                                "Wi-Fi  \u00b7  DHCP",
                                                                                "    Cloudflare",
                                                                                "    Router",
                                                                                "---"}
                                                                 << QList<S>{S::off, S::off} << false;
}

void TestStatusMenu::allNetworksMarksTheGlobalDnsWhereItReachesTheResolver()
{
    QFETCH(GlobalDnsState, global);
    QFETCH(bool, allNetworks);
    QFETCH(QStringList, titles);
    QFETCH(QList<MenuLine::State>, states);
    QFETCH(bool, automatic);

    StatusMenu::Input input{"1.0", twoPresets, {{wifi, DNSReadResult::notConfigured()}}, true};
    input.globalDns = global;
    input.allNetworks = allNetworks;
    input.offersAutomatic = automatic;
    const auto lines = StatusMenu::describe(input);
    // Compares as many lines as the row lists, which leaves the application lines at the end out
    // of it.
    QCOMPARE(titlesOf(lines).mid(0, titles.size()), titles);
    QList<MenuLine::State> marked;
    for (const MenuLine &line : lines) {
        // Lines such as the header have no selection, so its presence is tested before it is read.
        // The allNetworks flag, not the title, picks the lines of the block, because the Wi-Fi
        // block repeats the same titles.
        if (line.selection && line.selection->allNetworks) {
            marked.append(line.state);
            // A choice for every network names no connection, so its service id has to be empty.
            // Code that applies a selection must go by the flag and not look for a service.
            QVERIFY(line.selection->service.raw.isEmpty());
        }
    }
    QCOMPARE(marked, states);
    // The All Networks block comes first, so lineTitled finds its lines and not those of Wi-Fi.
    // Without that block the search would land on the connection, and with automatic DNS locked
    // there would be no Automatic line to dereference.
    if (allNetworks && automatic) {
        QCOMPARE(lineTitled(lines, "    Cloudflare").selection->servers, (QStringList{"1.1.1.1", "1.0.0.1"}));
        // "Automatic (DHCP)" for every network clears the global DNS.
        QVERIFY(lineTitled(lines, "    Automatic (DHCP)").selection->servers.isEmpty());
    }
}

// A preset without a name still gets a line, made of the indent alone, and can still be chosen.
// Index 3 is the first line after header, separator and connection title.
void TestStatusMenu::emptyPresetNameIsFourSpaces()
{
    const auto lines = StatusMenu::describe({"1.0",
                                             settingsWith({DNSPreset{cloudflareId, "", {"1.1.1.1"}}}),
                                             {{wifi, DNSReadResult::notConfigured()}},
                                             true});
    QCOMPARE(lines[3].title, "    ");
    QVERIFY(lines[3].enabled);
}

// Looks the lines up by title instead of position, so this test does not depend on how many lines
// precede them. The empty version also shows that the header's detail stays empty and gets no
// placeholder.
void TestStatusMenu::applicationLinesCarryTheirActionsAndShortcuts()
{
    const auto lines = StatusMenu::describe({"", twoPresets, {}, true});
    const MenuLine updates = lineTitled(lines, "Check for Updates\u2026");
    QCOMPARE(updates.action, MenuLine::Action::checkForUpdates);
    QVERIFY(updates.shortcut.isEmpty());
    QCOMPARE(lineTitled(lines, "Settings\u2026").shortcut, "Ctrl+,");
    QCOMPARE(lineTitled(lines, "Settings\u2026").action, MenuLine::Action::openSettings);
    QCOMPARE(lineTitled(lines, "Quit Nimbrel").shortcut, "Ctrl+Q");
    QCOMPARE(lineTitled(lines, "Quit Nimbrel").action, MenuLine::Action::quit);
    QCOMPARE(lines[0].detail, QString());

    // With the fourth member false the Settings line is left out altogether, not merely disabled.
    const auto withoutSettings = StatusMenu::describe({"", twoPresets, {}, false});
    QVERIFY(!titlesOf(withoutSettings).contains("Settings\u2026"));
}

// Each row gives an error and the full sentence shown for it. Most kinds of error have a fixed
// text; a failed configuration passes on its own message, and an invalid server is quoted inside
// the sentence.
void TestStatusMenu::eachChangeFailureIsExplainedInWords_data()
{
    QTest::addColumn<DNSApplyError>("error");
    QTest::addColumn<QString>("text");

    // The id "x" must not show up in the text, since it would mean nothing to the person reading
    // it.
    QTest::newRow("vanished service")
        << DNSApplyError::unrecognizedService("x")
        << "That network service is no longer available. It may have been unplugged or disabled.";
    // An empty message would leave the explanation blank, so a general sentence stands in for it.
    // The row with the IPv6 message shows the other branch, where a message that is not empty
    // passes through word for word.
    QTest::newRow("empty message falls back")
        << DNSApplyError::configurationFailed("") << "NetworkManager refused the configuration change.";
    QTest::newRow("a refusal without a prompt gets the administrator hint")
        << DNSApplyError::notAuthorized()
        << "The system did not allow this account to change DNS. You need to be an administrator of this computer to "
           "change DNS.";
    // Kept apart from the row above: here a password could have been given, so the text reports
    // what happened and does not tell the reader to become an administrator.
    QTest::newRow("a password not given reads neutrally")
        << DNSApplyError::authorizationNotGiven()
        << "The administrator password was not given, or it was not accepted. DNS was not changed.";
    QTest::newRow("no authorization service to ask")
        << DNSApplyError::authorizationUnavailable()
        << "The system's authorization service (polkit) could not be asked. DNS was not changed.";
    QTest::newRow("no authentication agent names the cause and what to start")
        << DNSApplyError::noAuthenticationAgent()
        << "No authentication agent is running to ask for an administrator password. Start your desktop's polkit "
           "authentication agent (such as lxpolkit or polkit-gnome), then try again.";
    QTest::newRow("other messages unchanged")
        << DNSApplyError::configurationFailed("This connection has IPv6 turned off.")
        << "This connection has IPv6 turned off.";
    QTest::newRow("invalid server") << DNSApplyError::invalidServer("1.2.3")
                                    << "\"1.2.3\" is not a valid IP address. Edit the preset in Settings to fix it.";
}

void TestStatusMenu::eachChangeFailureIsExplainedInWords()
{
    QFETCH(DNSApplyError, error);
    QFETCH(QString, text);
    // The title takes no error and is the same for each row; only the text below it varies.
    QCOMPARE(ChangeTexts::failureTitle(), "Couldn't change DNS");
    QCOMPARE(ChangeTexts::failureText(error), text);
}

namespace {

// A menu with `services` connections and `presets` presets each.
QList<MenuLine> menuWith(int services, int presets)
{
    // Connections use automatic DNS and presets share one server, because the layout tests need a
    // given number of lines and do not look at marks. Each connection adds one title, its presets
    // and one Automatic line.
    AppSettings settings;
    for (int i = 0; i < presets; ++i)
        settings.presets.append(DNSPreset{QUuid::createUuid(), QStringLiteral("Preset %1").arg(i), {"10.0.0.1"}});
    QList<StatusMenu::ShownService> shown;
    for (int i = 0; i < services; ++i) {
        // Ids and names are numbered so that the connections stay distinct; the interface name is
        // the same for each, as no layout test looks at it.
        shown.append({NetworkServiceInfo{ServiceID(QString::number(i)), QStringLiteral("LAN %1").arg(i), "Ethernet",
                                         "eth0", true},
                      DNSReadResult::notConfigured()});
    }
    return StatusMenu::describe({"1.0", settings, shown, true});
}

} // namespace

void TestStatusMenu::presetsMoveIntoSubmenusOnlyWhenTheMenuIsTooTall_data()
{
    QTest::addColumn<int>("services");
    QTest::addColumn<int>("presets");
    QTest::addColumn<int>("available");
    QTest::addColumn<MenuLayout::Layout>("layout");

    // Heights as Fusion draws them: header 26, item 23, separator 9, frame 2 + 2. Two connections with 20 presets:
    // 26 + 3 * 9 + (2 * (1 + 21) + 3) * 23 + 4 = 1138 pixels.
    using L = MenuLayout::Layout;
    // 768 - 32 leaves 736 pixels, well under the 1138 the flat menu needs, so the presets have to
    // move into submenus.
    QTest::newRow("two connections, 20 presets, 768 pixels") << 2 << 20 << 768 - 32 << L::submenus;
    QTest::newRow("the same on a tall screen") << 2 << 20 << 1200 << L::flat;
    // This row and the next pin the limit to the pixel: a menu exactly as high as the space stays
    // flat, and one pixel less brings submenus.
    QTest::newRow("exactly as high as the screen") << 2 << 20 << 1138 << L::flat;
    QTest::newRow("one pixel too high") << 2 << 20 << 1137 << L::submenus;
    // Two connections with two presets need 26 + 3 * 9 + (2 * (1 + 3) + 3) * 23 + 4 = 310 pixels,
    // far below 736.
    QTest::newRow("a few presets") << 2 << 2 << 768 - 32 << L::flat;
    // Presets add no height when no connection is shown. Header, two separators, the sentence and
    // three application lines come to 26 + 18 + 4 * 23 + 4 = 140 pixels, which fits in 200 despite
    // the 20 presets.
    QTest::newRow("no connection") << 0 << 20 << 200 << L::flat;
}

void TestStatusMenu::presetsMoveIntoSubmenusOnlyWhenTheMenuIsTooTall()
{
    QFETCH(int, services);
    QFETCH(int, presets);
    QFETCH(int, available);
    const QList<MenuLine> lines = menuWith(services, presets);
    QFETCH(MenuLayout::Layout, layout);
    // The heights are passed in the order header, item, separator, frame, with the 2 + 2 of the
    // frame given as one sum. Because they are passed in and not measured from a style, the result
    // is the same on each machine.
    QCOMPARE(MenuLayout::choose(lines, MenuLayout::LineHeights{26, 23, 9, 4}, available), layout);
}

// Folding must change where the preset lines stand without changing what they mean. The flat list
// is kept next to the folded one so that marks and selections can be compared line by line.
void TestStatusMenu::submenusKeepMarksAndSelections()
{
    const auto lines =
        StatusMenu::describe({"1.0", twoPresets, {{wifi, DNSReadResult::withServers({"1.0.0.1"})}}, true});
    const QList<MenuLine> nested = MenuLayout::withSubmenus(lines);
    // The title names the preset the marks inside show.
    QCOMPARE(titlesOf(nested), (QStringList{"Nimbrel", "---", "Wi-Fi  \u00b7  1.0.0.1  \u00b7  Cloudflare (partly)",
                                            "---", "Check for Updates\u2026", "Settings\u2026", "Quit Nimbrel"}));
    const MenuLine &title = nested.at(2);
    // In the flat menu the connection's title is a disabled caption. As the entry that opens a
    // submenu it has to be enabled, or its presets could not be reached.
    QVERIFY(title.enabled);
    // The indent goes away inside the submenu, where the nesting already shows which connection
    // the lines belong to.
    QCOMPARE(titlesOf(title.children), (QStringList{"Cloudflare", "Router", "Automatic (DHCP)"}));
    for (qsizetype i = 0; i < title.children.size(); ++i) {
        QCOMPARE(title.children.at(i).state, lines.at(3 + i).state);
        QCOMPARE(title.children.at(i).selection, lines.at(3 + i).selection);
    }
    // The loop would also pass if both lists had lost their marks, so the expected partial mark is
    // checked by value as well.
    QCOMPARE(title.children.at(0).state, MenuLine::State::mixed);

    // An exact match by its name; automatic DNS adds nothing to a title that says so already.
    const auto exact = MenuLayout::withSubmenus(
        StatusMenu::describe({"1.0", twoPresets, {{wifi, DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"})}}, true}));
    QCOMPARE(exact.at(2).title, "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1  \u00b7  Cloudflare");
    const auto automatic = MenuLayout::withSubmenus(
        StatusMenu::describe({"1.0", twoPresets, {{wifi, DNSReadResult::notConfigured()}}, true}));
    // The expected title comes from the flat menu itself: folding must leave the text of a
    // connection on automatic DNS exactly as it was.
    QCOMPARE(automatic.at(2).title,
             StatusMenu::describe({"1.0", twoPresets, {{wifi, DNSReadResult::notConfigured()}}, true}).at(2).title);

    // The preset the tooltip names, also where an unnamed preset with the same servers comes first.
    const AppSettings unnamedFirst = settingsWith(
        {DNSPreset{QUuid::createUuid(), "", {"9.9.9.9"}}, DNSPreset{QUuid::createUuid(), "Quad9", {"9.9.9.9"}}});
    const StatusMenu::Input quad9{"1.0", unnamedFirst, {{wifi, DNSReadResult::withServers({"9.9.9.9"})}}, true};
    QCOMPARE(MenuLayout::withSubmenus(StatusMenu::describe(quad9)).at(2).title,
             "Wi-Fi  \u00b7  9.9.9.9  \u00b7  Quad9");
    QCOMPARE(StatusMenu::toolTip(quad9), "Nimbrel\nWi-Fi: Quad9");
}

// The tooltip names a preset only on an exact match in whatever order. For a partial match it
// lists the servers, unlike the submenu title, which says "Cloudflare (partly)".
void TestStatusMenu::toolTipNamesEachConnectionsPresetOrServers_data()
{
    QTest::addColumn<DNSReadResult>("dns");
    QTest::addColumn<QString>("line");

    QTest::newRow("automatic") << DNSReadResult::notConfigured() << "Wi-Fi: Automatic";
    QTest::newRow("a preset") << DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}) << "Wi-Fi: Cloudflare";
    QTest::newRow("a preset in another order")
        << DNSReadResult::withServers({"1.0.0.1", "1.1.1.1"}) << "Wi-Fi: Cloudflare";
    QTest::newRow("part of a preset: the servers") << DNSReadResult::withServers({"1.0.0.1"}) << "Wi-Fi: 1.0.0.1";
    QTest::newRow("servers of no preset")
        << DNSReadResult::withServers({"9.9.9.9", "149.112.112.112"}) << "Wi-Fi: 9.9.9.9, 149.112.112.112";
    QTest::newRow("the connection vanished") << DNSReadResult::unrecognizedService() << "Wi-Fi: unavailable";
}

void TestStatusMenu::toolTipNamesEachConnectionsPresetOrServers()
{
    QFETCH(DNSReadResult, dns);
    QFETCH(QString, line);
    // A second connection with a fixed result, an exact match for Router, stands before the one
    // under test. It shows that each connection gets its own line, in the order given, and that
    // one result does not affect the other.
    const NetworkServiceInfo office{ServiceID("office-uuid"), "Office LAN", "Ethernet", "eth0", true};
    const StatusMenu::Input input{
        "1.0", twoPresets, {{office, DNSReadResult::withServers({"192.168.88.1"})}, {wifi, dns}}, true};
    QCOMPARE(StatusMenu::toolTip(input), "Nimbrel\nOffice LAN: Router\n" + line);
    // Without connections the tooltip is the application's name alone, with no trailing line
    // break.
    QCOMPARE(StatusMenu::toolTip({"1.0", twoPresets, {}, true}), "Nimbrel");
}

// An encrypted preset that cannot be used stays visible but disabled, with a note right below it
// giving the reason. The reason depends on the block: a connection lacks support, while for all
// networks encryption is refused even where connections support it.
void TestStatusMenu::encryptedPresetWhereItCannotBeHad_data()
{
    QTest::addColumn<QString>("block"); // "connection", "submenu" or "all networks"
    QTest::addColumn<bool>("supported");
    QTest::addColumn<QStringList>("lines"); // the block's lines under its title
    QTest::addColumn<bool>("encryptedEnabled");

    const QString needs = "Encrypted DNS needs systemd-resolved";
    const QString perConnection = "Encrypted DNS is set per connection only";
    QTest::newRow("a connection where encryption is supported")
        << "connection" << true << QStringList{"    Cloudflare", "    Cloudflare TLS", "    Automatic (DHCP)"} << true;
    // The note is indented four spaces deeper than the preset it explains: eight in the flat menu,
    // and four in the submenu, where one level of indent is removed.
    QTest::newRow("a connection where it is not")
        << "connection" << false
        << QStringList{"    Cloudflare", "    Cloudflare TLS", "        " + needs, "    Automatic (DHCP)"} << false;
    QTest::newRow("a connection's submenu where encryption is supported")
        << "submenu" << true << QStringList{"Cloudflare", "Cloudflare TLS", "Automatic (DHCP)"} << true;
    QTest::newRow("a connection's submenu where it is not")
        << "submenu" << false << QStringList{"Cloudflare", "Cloudflare TLS", "    " + needs, "Automatic (DHCP)"}
        << false;
    QTest::newRow("all networks, where connections carry encryption")
        << "all networks" << true
        << QStringList{"    Cloudflare", "    Cloudflare TLS", "        " + perConnection, "    Automatic (DHCP)"}
        << false;
    // When both reasons hold, the missing support is the one named. Saying that encryption is set
    // per connection would point to something that does not work here either.
    QTest::newRow("all networks, where nothing does")
        << "all networks" << false
        << QStringList{"    Cloudflare", "    Cloudflare TLS", "        " + needs, "    Automatic (DHCP)"} << false;
}

void TestStatusMenu::encryptedPresetWhereItCannotBeHad()
{
    QFETCH(QString, block);
    QFETCH(bool, supported);
    QFETCH(QStringList, lines);
    QFETCH(bool, encryptedEnabled);

    const DNSPreset encrypted{routerId, "Cloudflare TLS", {"1.1.1.1#cloudflare-dns.com"}, DnsEncryption::required};
    // The connection uses the encrypted preset's server, name included, but is read without
    // encryption. The servers therefore match while the encryption does not, which is what makes
    // the mark partial further down.
    StatusMenu::Input input{"1.0",
                            settingsWith({DNSPreset{cloudflareId, "Cloudflare", {"1.1.1.1"}}, encrypted}),
                            {{wifi, DNSReadResult::withServers({"1.1.1.1#cloudflare-dns.com"})}},
                            true};
    input.allNetworks = block == "all networks";
    input.encryptionSupported = supported;
    QList<MenuLine> described = StatusMenu::describe(input);
    // No global DNS is set in this test, so the All Networks title reads "per connection". The
    // title is used to find the block whose lines are compared.
    const QString title =
        input.allNetworks ? "All Networks  \u00b7  per connection" : "Wi-Fi  \u00b7  1.1.1.1#cloudflare-dns.com";

    QList<MenuLine> shown;
    if (block == "submenu") {
        // The submenu's title goes on to name the preset it marks.
        for (const MenuLine &line : MenuLayout::withSubmenus(described)) {
            // If no title matches, the list stays empty and the comparison of titles below fails.
            if (line.title.startsWith(title))
                shown = line.children;
        }
    } else {
        // indexOf gives -1 for a missing title, which becomes 0 after adding one, and the check
        // below catches that. Otherwise i is the first line under the title, and the loop collects
        // lines up to the separator that closes the block.
        qsizetype i = titlesOf(described).indexOf(title) + 1;
        QVERIFY(i > 0);
        for (; i < described.size() && described.at(i).kind != MenuLine::Kind::separator; ++i)
            shown.append(described.at(i));
    }
    // Has to come before the indexed access below: QCOMPARE leaves the function on a mismatch, so
    // shown.at(1) is not reached with a list that is too short.
    QCOMPARE(titlesOf(shown), lines);

    // The encrypted preset keeps its line, its mark (the same servers without their encryption: partial) and what
    // it would apply; only whether it can be chosen changes. The plain preset and Automatic stay as they are.
    const MenuLine line = shown.at(1);
    QCOMPARE(line.enabled, encryptedEnabled);
    // All Networks has no global DNS to match, so the preset is off there. The connection matches
    // its server but not its encryption, so it is mixed.
    QCOMPARE(line.state, input.allNetworks ? MenuLine::State::off : MenuLine::State::mixed);
    QCOMPARE(line.selection->encryption, DnsEncryption::required);
    QCOMPARE(line.selection->servers, encrypted.servers);
    QVERIFY(shown.first().enabled);
    QVERIFY(shown.last().enabled);
    // Takes what lies between the first two lines and the last. Four lines give mid(2, 1), the
    // single note; three lines give mid(2, 0), so the loop body does not run where no note is
    // expected.
    for (const MenuLine &note : shown.mid(2, shown.size() - 3)) {
        QCOMPARE(note.kind, MenuLine::Kind::note);
        QVERIFY(!note.enabled);
        QCOMPARE(note.action, MenuLine::Action::none);
    }
}

// The three presets have identical servers, so encryption alone decides the marks: the one that
// also matches in encryption is on, and the other two are mixed. Title and tooltip carry the same
// suffix, and plain DNS adds none.
void TestStatusMenu::titleAndToolTipShowTheEncryptionInUse_data()
{
    QTest::addColumn<DnsEncryption>("encryption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("toolTipLine");
    QTest::addColumn<QList<MenuLine::State>>("states"); // of the presets Plain, When Available, Required

    using S = MenuLine::State;
    const QString servers = "Wi-Fi  \u00b7  1.1.1.1#cloudflare-dns.com, 1.0.0.1#cloudflare-dns.com";
    QTest::newRow("off") << DnsEncryption::none << servers << "Wi-Fi: Plain" << QList<S>{S::on, S::mixed, S::mixed};
    QTest::newRow("when available") << DnsEncryption::whenAvailable << servers + "  \u00b7  TLS when available"
                                    << "Wi-Fi: When Available  \u00b7  TLS when available"
                                    << QList<S>{S::mixed, S::on, S::mixed};
    QTest::newRow("required") << DnsEncryption::required << servers + "  \u00b7  \U0001F512 TLS"
                              << "Wi-Fi: Required  \u00b7  \U0001F512 TLS" << QList<S>{S::mixed, S::mixed, S::on};
}

void TestStatusMenu::titleAndToolTipShowTheEncryptionInUse()
{
    QFETCH(DnsEncryption, encryption);
    QFETCH(QString, title);
    QFETCH(QString, toolTipLine);
    QFETCH(QList<MenuLine::State>, states);

    const QStringList named{"1.1.1.1#cloudflare-dns.com", "1.0.0.1#cloudflare-dns.com"};
    const AppSettings settings =
        settingsWith({DNSPreset{QUuid::createUuid(), "Plain", named, DnsEncryption::none},
                      DNSPreset{QUuid::createUuid(), "When Available", named, DnsEncryption::whenAvailable},
                      DNSPreset{QUuid::createUuid(), "Required", named, DnsEncryption::required}});
    StatusMenu::Input input{"1.0", settings, {{wifi, DNSReadResult::withServers(named, encryption)}}, true};
    const QList<MenuLine> lines = StatusMenu::describe(input);
    // value(2) yields an empty string if the list is too short, so the test fails on the
    // comparison instead of on an out-of-range access, and it does so before the at() calls that
    // follow.
    QCOMPARE(titlesOf(lines).value(2), title);
    QCOMPARE((QList<MenuLine::State>{lines.at(3).state, lines.at(4).state, lines.at(5).state}), states);
    QCOMPARE(StatusMenu::toolTip(input), "Nimbrel\n" + toolTipLine);

    // Servers that match no preset are named as read, with the same mark.
    input.settings.presets.clear();
    QCOMPARE(StatusMenu::toolTip(input), "Nimbrel\n" + QString(title).replace("Wi-Fi  \u00b7  ", "Wi-Fi: "));
}

// The menu title gets no more than a warning sign, whoever else is asked; the tooltip has room for
// names and addresses. "also" means that lookups go to others as well, "instead" that they bypass
// this connection's servers.
void TestStatusMenu::othersAskedWarnAndAreNamed_data()
{
    QTest::addColumn<OtherServers::Finding>("others");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("toolTipLine");

    using Kind = OtherServers::Finding::Kind;
    // The interface names appear in none of the expected texts; a target is shown by its
    // connection name, followed by its servers in parentheses.
    const LookupTarget vpn{LookupTarget::Source::connection, "veth2", "Office VPN", {"10.8.0.1"}};
    const LookupTarget wiredAuto{LookupTarget::Source::connection, "veth1", "Wired Auto", {"10.87.2.53", "fd00:1::53"}};
    QTest::newRow("no one else") << OtherServers::Finding{} << "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1"
                                 << "Wi-Fi: Cloudflare";
    QTest::newRow("another connection as well")
        << OtherServers::Finding{Kind::also, {wiredAuto}} << "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1  \u26a0"
        << "Wi-Fi: Cloudflare  \u26a0 Lookups also go to Wired Auto (10.87.2.53, fd00:1::53).";
    QTest::newRow("a VPN instead") << OtherServers::Finding{Kind::instead, {vpn}}
                                   << "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1  \u26a0"
                                   << "Wi-Fi: Cloudflare  \u26a0 Lookups go to Office VPN (10.8.0.1) instead.";
    // Several targets are joined with "and" into one sentence, and "instead" comes once, after the
    // last of them.
    QTest::newRow("two others") << OtherServers::Finding{Kind::instead, {vpn, wiredAuto}}
                                << "Wi-Fi  \u00b7  1.1.1.1, 1.0.0.1  \u26a0"
                                << "Wi-Fi: Cloudflare  \u26a0 Lookups go to Office VPN (10.8.0.1) and Wired Auto "
                                   "(10.87.2.53, fd00:1::53) instead.";
}

void TestStatusMenu::othersAskedWarnAndAreNamed()
{
    QFETCH(OtherServers::Finding, others);
    QFETCH(QString, title);
    QFETCH(QString, toolTipLine);
    // The finding is the fourth member of the shown connection, so the warning belongs to that
    // connection and not to the menu as a whole. Tests that leave it out get the default finding,
    // which adds no warning.
    const StatusMenu::Input input{
        "1.0", twoPresets, {{wifi, DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}), false, others}}, true};
    QCOMPARE(titlesOf(StatusMenu::describe(input)).value(2), title);
    QCOMPARE(StatusMenu::toolTip(input), "Nimbrel\n" + toolTipLine);
}

// Each row follows one name through two conversions. QMenu takes a single '&' as an access key
// marker, so typed ones are doubled; a panel does the same with '_', so underscores are doubled
// for it and the ampersands become single again.
void TestStatusMenu::ampersandsAndUnderscoresShowAsTyped_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("qmenu");
    QTest::addColumn<QString>("panel"); // as a panel reads it: "__" is one '_', '_' before a letter an access key

    QTest::newRow("plain name") << "    Cloudflare"
                                << "    Cloudflare"
                                << "    Cloudflare";
    QTest::newRow("ampersand") << "AT&T LAN"
                               << "AT&&T LAN"
                               << "AT&T LAN";
    QTest::newRow("two ampersands") << "R&D & Co"
                                    << "R&&D && Co"
                                    << "R&D & Co";
    QTest::newRow("underscore") << "HOME_5G"
                                << "HOME_5G"
                                << "HOME__5G";
    // Worked through: "&Wi_Fi_" becomes "&&Wi_Fi_" for QMenu, and then "&Wi__Fi__" for the panel.
    // Markers at the very start and end must be treated like those in the middle.
    QTest::newRow("both, and at the ends") << "&Wi_Fi_"
                                           << "&&Wi_Fi_"
                                           << "&Wi__Fi__";
}

void TestStatusMenu::ampersandsAndUnderscoresShowAsTyped()
{
    QFETCH(QString, title);
    QFETCH(QString, qmenu);
    QFETCH(QString, panel);
    QCOMPARE(MenuLabel::forQMenu(title), qmenu);
    // The panel label is made from the QMenu label, not from the original title. Passing a raw
    // title here would turn its typed ampersands into access keys.
    QCOMPARE(MenuLabel::forPanel(qmenu), panel);
}

// Here the input already contains intended access keys, so it starts from a QMenu label and skips
// the first conversion.
void TestStatusMenu::accessKeysAreMarkedAsPanelsReadThem_data()
{
    QTest::addColumn<QString>("qmenu");
    QTest::addColumn<QString>("panel");

    QTest::newRow("access key") << "&Quit"
                                << "_Quit";
    // The '&' turns into one '_' as the marker, and the underscore after it is doubled to be shown
    // literally, which makes three in a row.
    QTest::newRow("access key on an underscore") << "a&_b"
                                                 << "a___b";
    // With no character after it, the '&' has nothing to mark, so it stays as it is and is neither
    // dropped nor turned into an underscore.
    QTest::newRow("ampersand at the end") << "Q&"
                                          << "Q&";
    // Read from left to right, the first two ampersands form a literal '&' and the third marks the
    // G. Pairing them from the other end would place the key wrongly.
    QTest::newRow("doubled, then a key") << "&&&Go"
                                         << "&_Go";
}

void TestStatusMenu::accessKeysAreMarkedAsPanelsReadThem()
{
    QFETCH(QString, qmenu);
    QFETCH(QString, panel);
    QCOMPARE(MenuLabel::forPanel(qmenu), panel);
}

// Runs the tests with a QCoreApplication, so no display is needed; a test that creates a widget
// would not work under it. The moc file is included after it because the Q_OBJECT class is defined
// in this source file and its generated code needs the full definition.
QTEST_GUILESS_MAIN(TestStatusMenu)
#include "tst_StatusMenu.moc"
