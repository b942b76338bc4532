/*
 * Checks how ProfileDNS reads and rewrites the DNS part of NetworkManager profiles, using libnm
 * objects in memory without a running daemon. The helper ethernet() builds a profile from a wanted
 * state for each address family, withServers turns it into a changed copy, and familyOf,
 * priorityOf and userData read that copy back for comparison. A switch can carry servers, a
 * priority that shuts other connections out, and an encryption mode; an empty server list means
 * going back to automatic DNS. The previous priorities are remembered in the profile's own user
 * data, so tests with several steps have to feed each result into the next step.
 */
#include "core/NetworkKeys.h"
#include "platform/linux/ProfileDNS.h"

#include <QTest>
#include <climits>

using namespace nimbrel;

namespace {

// One address family's DNS state. It serves both ways: as the wish given to ethernet() and as the
// result of familyOf(), so the two can be compared field by field.
struct Family
{
    QString method;
    QStringList servers;
    // Whether DNS servers learned from the network, by DHCP for example, are ignored in favour of
    // the list above.
    bool ignoreAutomatic = false;
};

// Returns the profile's own settings object, so it must not be released and is valid as long as
// the profile holds it. It is null when the profile has no settings for that family; the callers
// here use it on profiles that have both.
NMSettingIPConfig *ipSettings(NMConnection *profile, int family)
{
    return family == AF_INET ? NM_SETTING_IP_CONFIG(nm_connection_get_setting_ip4_config(profile))
                             : NM_SETTING_IP_CONFIG(nm_connection_get_setting_ip6_config(profile));
}

// An ethernet profile with manual addresses where the method needs them, a search domain and a route on
// each family, so that a test sees whether they survive.
GObjectPtr<NMConnection> ethernet(const Family &v4, const Family &v6)
{
    // The pointer takes over the new object. Settings added below pass to the profile in the same
    // way, which is why they are not released here.
    GObjectPtr<NMConnection> profile(nm_simple_connection_new());
    NMSetting *connection = nm_setting_connection_new();
    g_object_set(connection, NM_SETTING_CONNECTION_ID, "Wired", NM_SETTING_CONNECTION_UUID,
                 "6f0b3a1e-2d4c-4b8e-9a53-1c2d3e4f5a6b", NM_SETTING_CONNECTION_TYPE, NM_SETTING_WIRED_SETTING_NAME,
                 nullptr);
    nm_connection_add_setting(profile.get(), connection);
    nm_connection_add_setting(profile.get(), nm_setting_wired_new());
    for (const int family : {AF_INET, AF_INET6}) {
        const Family &wanted = family == AF_INET ? v4 : v6;
        NMSetting *settings = family == AF_INET ? nm_setting_ip4_config_new() : nm_setting_ip6_config_new();
        NMSettingIPConfig *ip = NM_SETTING_IP_CONFIG(settings);
        // The method's temporary UTF-8 copy lives until the end of this statement, and
        // g_object_set copies the string, so nothing dangles. The closing nullptr ends the
        // argument list.
        g_object_set(settings, NM_SETTING_IP_CONFIG_METHOD, wanted.method.toUtf8().constData(),
                     NM_SETTING_IP_CONFIG_IGNORE_AUTO_DNS, wanted.ignoreAutomatic, nullptr);
        // libnm rejects a "manual" method without an address, so the profile would fail
        // verification. The route comes along to have something that a DNS change must leave
        // alone.
        if (wanted.method == "manual") {
            NMIPAddress *address = family == AF_INET ? nm_ip_address_new(AF_INET, "192.0.2.10", 24, nullptr)
                                                     : nm_ip_address_new(AF_INET6, "fd00:1::10", 64, nullptr);
            nm_setting_ip_config_add_address(ip, address);
            // The settings keep a copy of their own, so this reference is dropped; the route below
            // is handled the same way.
            nm_ip_address_unref(address);
            NMIPRoute *route = family == AF_INET ? nm_ip_route_new(AF_INET, "10.1.0.0", 16, nullptr, 100, nullptr)
                                                 : nm_ip_route_new(AF_INET6, "fd00:2::", 64, nullptr, 100, nullptr);
            nm_setting_ip_config_add_route(ip, route);
            nm_ip_route_unref(route);
        }
        // The remaining methods, such as "disabled", get no search domain, so that the profile
        // still passes nm_connection_verify. The two families use different domains to be told
        // apart.
        if (wanted.method == "manual" || wanted.method == "auto")
            nm_setting_ip_config_add_dns_search(ip, family == AF_INET ? "example.test" : "six.example.test");
        for (const QString &server : wanted.servers)
            nm_setting_ip_config_add_dns(ip, server.toUtf8().constData());
        nm_connection_add_setting(profile.get(), settings);
    }
    return profile;
}

// 0 is libnm's value for a profile that sets no priority of its own.
int priorityOf(NMConnection *profile, int family)
{
    return nm_setting_ip_config_get_dns_priority(ipSettings(profile, family));
}

void setPriority(NMConnection *profile, int family, int priority)
{
    g_object_set(ipSettings(profile, family), NM_SETTING_IP_CONFIG_DNS_PRIORITY, priority, nullptr);
}

// The profile's user data, "key=value" sorted; empty without a user setting.
QStringList userData(NMConnection *profile)
{
    QStringList data;
    NMSettingUser *user = NM_SETTING_USER(nm_connection_get_setting(profile, NM_TYPE_SETTING_USER));
    if (!user)
        return data;
    guint count = 0;
    // The keys belong to the setting, so the array is not freed.
    const char *const *keys = nm_setting_user_get_keys(user, &count);
    for (guint i = 0; i < count; ++i)
        data.append(QString("%1=%2").arg(keys[i], nm_setting_user_get_data(user, keys[i])));
    // Sorting makes the comparison independent of the order in which keys were added.
    data.sort();
    return data;
}

// Reads back what ethernet() was given, so a test can compare a family before and after a switch.
// The profile needs settings for that family.
Family familyOf(NMConnection *profile, int family)
{
    NMSettingIPConfig *ip = ipSettings(profile, family);
    Family result{
        QString::fromUtf8(nm_setting_ip_config_get_method(ip)), {}, bool(nm_setting_ip_config_get_ignore_auto_dns(ip))};
    // libnm counts with an unsigned number but takes a signed index, hence the cast.
    for (guint i = 0; i < nm_setting_ip_config_get_num_dns(ip); ++i)
        result.servers.append(QString::fromUtf8(nm_setting_ip_config_get_dns(ip, int(i))));
    return result;
}

} // namespace

class TestProfileDNS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsIPv4ThenIPv6();
    void eachFamilyTakesOnlyItsOwnServers_data();
    void eachFamilyTakesOnlyItsOwnServers();
    void keepsEverythingElse();
    void encryptionGoesBackToTheDefault_data();
    void encryptionGoesBackToTheDefault();
    void encryptionAndNamesGoWithTheServers_data();
    void encryptionAndNamesGoWithTheServers();
    void namesTheServersLeftOut();
    void aProfilesOwnPriorityWinsOverItsKinds_data();
    void aProfilesOwnPriorityWinsOverItsKinds();
    void exclusiveSwitchGoesJustBelowTheLowest_data();
    void exclusiveSwitchGoesJustBelowTheLowest();
    void exclusiveSwitchRemembersBothFamilies();
    void priorityComesBack_data();
    void priorityComesBack();
    void aProfileWithoutIPSettingsTakesNoServers();
    void eachInterfaceTypeHasAReadableName_data();
    void eachInterfaceTypeHasAReadableName();
};

void TestProfileDNS::readsIPv4ThenIPv6()
{
    // Both families hold servers, so the expected list also fixes the order: IPv4 entries first,
    // IPv6 after them, each in their stored order.
    const GObjectPtr<NMConnection> profile =
        ethernet({"manual", {"9.9.9.9", "149.112.112.112"}, true}, {"manual", {"2620:fe::fe"}, true});
    QCOMPARE(ProfileDNS::servers(profile.get()), (QStringList{"9.9.9.9", "149.112.112.112", "2620:fe::fe"}));
    QVERIFY(ProfileDNS::hasDNS(profile.get()));
    // The temporary profile lives until the whole comparison is done, so handing out its raw
    // pointer is fine.
    QCOMPARE(ProfileDNS::servers(ethernet({"auto", {}}, {"auto", {}}).get()), QStringList());
}

void TestProfileDNS::eachFamilyTakesOnlyItsOwnServers_data()
{
    QTest::addColumn<QString>("method4");
    QTest::addColumn<QString>("method6");
    // What the caller asks for, both families mixed; the two columns after it say what each family
    // holds in the end.
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QStringList>("dns4");
    QTest::addColumn<QStringList>("dns6");
    QTest::addColumn<bool>("ignore4");
    QTest::addColumn<bool>("ignore6");
    // The message of a refused switch, empty when it succeeds. In rows with a message, dns4 and
    // dns6 describe the untouched source profile, and the ignore columns are not looked at.
    QTest::addColumn<QString>("error");

    // Starts with an IPv6 entry and alternates, so that sorting by family, keeping the order
    // within a family and naming the first entry's family in an error can all be seen.
    const QStringList mixed{"2606:4700:4700::1111", "1.1.1.1", "2606:4700:4700::1001", "1.0.0.1"};
    QTest::newRow("each family its own entries, in the caller's order")
        << "auto"
        << "auto" << mixed << QStringList{"1.1.1.1", "1.0.0.1"}
        << QStringList{"2606:4700:4700::1111", "2606:4700:4700::1001"} << true << true << "";
    // IPv6 starts with a server and ends with none but still ignores automatic ones. Otherwise the
    // network's IPv6 servers would keep answering beside the chosen IPv4 server.
    QTest::newRow("IPv4 servers only: automatic IPv6 servers are ignored too")
        << "manual"
        << "auto" << QStringList{"9.9.9.9"} << QStringList{"9.9.9.9"} << QStringList{} << true << true << "";
    // One family that can take its entries is enough for success. The entries for the disabled
    // family are dropped, and its ignore flag stays false.
    QTest::newRow("IPv6 disabled: its entries left out, its settings untouched")
        << "manual"
        << "disabled" << mixed << QStringList{"1.1.1.1", "1.0.0.1"} << QStringList{} << true << false << "";
    // "shared" is treated differently by family: IPv6 takes servers with it, IPv4 does not, as the
    // row "IPv4 shared takes none" shows.
    QTest::newRow("IPv4 link-local takes none, IPv6 shared does")
        << "link-local"
        << "shared" << mixed << QStringList{} << QStringList{"2606:4700:4700::1111", "2606:4700:4700::1001"} << false
        << true << "";
    // IPv4 could take servers, but the list holds none for it, so no entry would be used and the
    // switch fails. IPv4 keeps its 8.8.8.8.
    QTest::newRow("only IPv6 servers on a profile with IPv6 ignored")
        << "auto"
        << "ignore" << QStringList{"2620:fe::fe"} << QStringList{"8.8.8.8"} << QStringList{} << false << false
        << "This connection has IPv6 turned off.";
    QTest::newRow("only IPv4 servers on a profile with IPv4 disabled")
        << "disabled"
        << "auto" << QStringList{"1.1.1.1"} << QStringList{} << QStringList{"2001:db8::53"} << false << false
        << "This connection has IPv4 turned off.";
    QTest::newRow("IPv4 shared takes none")
        << "shared"
        << "auto" << QStringList{"1.1.1.1"} << QStringList{} << QStringList{"2001:db8::53"} << false << false
        << "This connection shares its network with other devices and takes no DNS servers.";
    // Both families are turned off. The list begins with 2606:4700:4700::1111, so the message
    // speaks of IPv6 although IPv4 is off as well.
    QTest::newRow("neither family takes servers: the first entry's family is named")
        << "disabled"
        << "ignore" << mixed << QStringList{} << QStringList{} << false << false
        << "This connection has IPv6 turned off.";
    // Both families start with a server and with automatic ones ignored, so the row shows both
    // being undone.
    QTest::newRow("automatic empties both and stops ignoring")
        << "manual"
        << "manual" << QStringList{} << QStringList{} << QStringList{} << false << false << "";
    QTest::newRow("automatic leaves a family without DNS alone")
        << "manual"
        << "disabled" << QStringList{} << QStringList{} << QStringList{} << false << false << "";
}

void TestProfileDNS::eachFamilyTakesOnlyItsOwnServers()
{
    QFETCH(QString, method4);
    QFETCH(QString, method6);
    QFETCH(QStringList, servers);
    QFETCH(QStringList, dns4);
    QFETCH(QStringList, dns6);
    QFETCH(bool, ignore4);
    QFETCH(bool, ignore6);
    QFETCH(QString, error);

    // The methods with which a family can hold servers; IPv6 has "shared" in addition. Those
    // families start with one old server and ignore automatic ones, so that a switch has something
    // to replace and to clear.
    const bool v4Servers = method4 == "auto" || method4 == "manual";
    const bool v6Servers = method6 == "auto" || method6 == "manual" || method6 == "shared";
    const GObjectPtr<NMConnection> profile =
        ethernet({method4, v4Servers ? QStringList{"8.8.8.8"} : QStringList{}, v4Servers},
                 {method6, v6Servers ? QStringList{"2001:db8::53"} : QStringList{}, v6Servers});
    // The starting profile has to be valid, or a failed check of the result would say nothing
    // about the switch.
    QVERIFY(nm_connection_verify(profile.get(), nullptr));

    std::expected<ProfileDNS::Written, QString> changed = ProfileDNS::withServers(profile.get(), servers);
    if (!error.isEmpty()) {
        QVERIFY(!changed);
        QCOMPARE(changed.error(), error);
        QCOMPARE(familyOf(profile.get(), AF_INET).servers, dns4);
        QCOMPARE(familyOf(profile.get(), AF_INET6).servers, dns6);
        return;
    }
    QVERIFY2(changed, changed ? "" : qPrintable(changed.error()));
    // Borrowed from changed, which has to outlive the checks below.
    NMConnection *result = changed->profile.get();
    GError *invalid = nullptr;
    QVERIFY2(nm_connection_verify(result, &invalid), invalid ? invalid->message : "");

    const Family v4 = familyOf(result, AF_INET);
    const Family v6 = familyOf(result, AF_INET6);
    QCOMPARE(v4.servers, dns4);
    QCOMPARE(v6.servers, dns6);
    QCOMPARE(v4.ignoreAutomatic, ignore4);
    QCOMPARE(v6.ignoreAutomatic, ignore6);
    // The method is compared too: a family must not be turned on, or moved from automatic to
    // manual, to make it take servers.
    QCOMPARE(v4.method, method4);
    QCOMPARE(v6.method, method6);
    // Success leaves the source alone as well. It still has its old servers if either family was
    // given some, because the change is made on a copy.
    QCOMPARE(ProfileDNS::servers(profile.get()).isEmpty(), !v4Servers && !v6Servers);
}

void TestProfileDNS::namesTheServersLeftOut()
{
    using LeftOut = DNSApplyNotice::LeftOut;
    const QStringList mixed{"2606:4700:4700::1111", "1.1.1.1", "2606:4700:4700::1001", "1.0.0.1"};
    // The switch succeeds through IPv4. The two IPv6 entries are reported in the caller's order,
    // with the reason that the family is turned off.
    const auto ipv6Off = ProfileDNS::withServers(ethernet({"manual", {}}, {"disabled", {}}).get(), mixed);
    QVERIFY(ipv6Off);
    QCOMPARE(ipv6Off->leftOut, (QList<LeftOut>{{LeftOut::Family::ipv6,
                                                LeftOut::Reason::turnedOff,
                                                {"2606:4700:4700::1111", "2606:4700:4700::1001"}}}));
    // A family that shares its network is reported with a reason of its own, so that a notice need
    // not claim that IPv4 is off.
    const auto hotspot = ProfileDNS::withServers(ethernet({"shared", {}}, {"auto", {}}).get(), mixed);
    QVERIFY(hotspot);
    QCOMPARE(hotspot->leftOut,
             (QList<LeftOut>{{LeftOut::Family::ipv4, LeftOut::Reason::sharesNetwork, {"1.1.1.1", "1.0.0.1"}}}));
    // Both families take their entries, so nothing is reported.
    const auto both = ProfileDNS::withServers(ethernet({"auto", {}}, {"auto", {}}).get(), mixed);
    QVERIFY(both);
    QVERIFY(both->leftOut.isEmpty());
}

void TestProfileDNS::aProfilesOwnPriorityWinsOverItsKinds_data()
{
    QTest::addColumn<QString>("type");
    // The profile's own priority, where 0 means that it has none and the default for its type
    // counts.
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("effective");

    QTest::newRow("Ethernet without its own: 100") << "802-3-ethernet" << 0 << 100;
    QTest::newRow("Wi-Fi without its own: 100") << "802-11-wireless" << 0 << 100;
    QTest::newRow("VPN without its own: 50") << "vpn" << 0 << 50;
    QTest::newRow("WireGuard without its own: 50") << "wireguard" << 0 << 50;
    QTest::newRow("its own wins") << "802-3-ethernet" << 20 << 20;
    // A negative number is a real setting and not a missing one, so the VPN default of 50 does not
    // replace it.
    QTest::newRow("a negative own stays") << "vpn" << -5 << -5;
}

void TestProfileDNS::aProfilesOwnPriorityWinsOverItsKinds()
{
    QFETCH(QString, type);
    QFETCH(int, own);
    QFETCH(int, effective);
    const GObjectPtr<NMConnection> profile = ethernet({"auto", {}}, {"auto", {}});
    // Changes only the type's name and adds no matching VPN or WireGuard settings. That is enough
    // because the profile is not verified here.
    g_object_set(nm_connection_get_setting_connection(profile.get()), NM_SETTING_CONNECTION_TYPE,
                 type.toUtf8().constData(), nullptr);
    // Set on IPv6 alone. If the IPv4 value were read by mistake, the row with 20 would give 100.
    setPriority(profile.get(), AF_INET6, own);
    QCOMPARE(ProfileDNS::effectivePriority(profile.get(), AF_INET6), std::optional<int>(effective));

    // With no settings for the family there is no priority at all, which differs from having none
    // of its own: the result is empty and not 100.
    nm_connection_remove_setting(profile.get(), NM_TYPE_SETTING_IP6_CONFIG);
    QCOMPARE(ProfileDNS::effectivePriority(profile.get(), AF_INET6), std::nullopt);
}

void TestProfileDNS::exclusiveSwitchGoesJustBelowTheLowest_data()
{
    QTest::addColumn<QList<int>>("others");
    // Empty when no priority can be found that lies below the others.
    QTest::addColumn<std::optional<int>>("exclusive");

    QTest::newRow("no other connection: just below zero") << QList<int>{} << std::optional<int>(-1);
    // Zero counts as an upper bound even when the lowest of the others is 50, so the result is -1
    // and not 49. NetworkManager lets a connection shut out others only with a negative priority.
    QTest::newRow("Ethernet and a VPN at their defaults") << QList<int>{100, 50, 100, 50} << std::optional<int>(-1);
    // The lowest is -20, and one below it is -21; the larger values play no part.
    QTest::newRow("another negative one: below it") << QList<int>{100, -5, -20} << std::optional<int>(-21);
    // One below INT_MIN does not fit in an int, so the answer is no priority instead of a number
    // that wraps round to a large positive one.
    QTest::newRow("nothing is below the lowest number") << QList<int>{INT_MIN, 100} << std::optional<int>();
}

void TestProfileDNS::exclusiveSwitchGoesJustBelowTheLowest()
{
    QFETCH(QList<int>, others);
    QFETCH(std::optional<int>, exclusive);
    QCOMPARE(ProfileDNS::exclusivePriority(others), exclusive);
}

void TestProfileDNS::exclusiveSwitchRemembersBothFamilies()
{
    const GObjectPtr<NMConnection> profile = ethernet({"auto", {}}, {"auto", {}});
    // IPv4 stays at 0 and IPv6 gets 30, so that each family's memory can be told from the other's.
    setPriority(profile.get(), AF_INET6, 30);
    const auto changed = ProfileDNS::withServers(profile.get(), {"1.1.1.1", "2606:4700:4700::1111"}, -7);
    QVERIFY(changed);
    GError *invalid = nullptr;
    QVERIFY2(nm_connection_verify(changed->profile.get(), &invalid), invalid ? invalid->message : "");
    QCOMPARE(priorityOf(changed->profile.get(), AF_INET), -7);
    QCOMPARE(priorityOf(changed->profile.get(), AF_INET6), -7);
    // Three values are kept: the exclusive priority just written and what each family had before.
    // The -7 lets a later switch see whether the priority is still the one it set, and the 0 is
    // stored too, so that "none of its own" can be restored.
    QCOMPARE(userData(changed->profile.get()),
             (QStringList{"nimbrel.dns-priority-exclusive=-7", "nimbrel.dns-priority-ipv4=0",
                          "nimbrel.dns-priority-ipv6=30"}));
    // The servers are written as by any switch.
    QCOMPARE(familyOf(changed->profile.get(), AF_INET).servers, QStringList{"1.1.1.1"});
    // The memory went into the copy; the source has no user data.
    QCOMPARE(userData(profile.get()), QStringList());
}

void TestProfileDNS::priorityComesBack_data()
{
    // Steps on one profile: "only N" an exclusive switch at priority N, "plain" a switch to servers without it,
    // "automatic" a switch to automatic DNS, "user N" both families' priority set to N by someone else.
    QTest::addColumn<int>("before");
    QTest::addColumn<QStringList>("steps");
    // The priority that both families must have after the last step.
    QTest::addColumn<int>("after");
    QTest::addColumn<QStringList>("data"); // the user data in the end

    QTest::newRow("a plain switch restores the default") << 0 << QStringList{"only -1", "plain"} << 0 << QStringList{};
    QTest::newRow("automatic restores what the user had set")
        << 20 << QStringList{"only -1", "automatic"} << 20 << QStringList{};
    // After "only -1" the current priority is -1. The second switch must not take that for the
    // user's own choice; it keeps the remembered 20, which the plain switch brings back.
    QTest::newRow("a second exclusive switch keeps the first memory")
        << 20 << QStringList{"only -1", "only -6", "plain"} << 20 << QStringList{};
    // 70 differs from the -1 that the exclusive switch wrote, so someone chose it later. The plain
    // switch leaves it and drops the memory of 20.
    QTest::newRow("a priority changed since the exclusive switch is kept")
        << 20 << QStringList{"only -1", "user 70", "plain"} << 70 << QStringList{};
    // Here the 70 is found by another exclusive switch, which replaces the remembered 20 with it;
    // the plain switch then restores 70.
    QTest::newRow("a priority changed before another exclusive switch is the one remembered")
        << 20 << QStringList{"only -1", "user 70", "only -1", "plain"} << 70 << QStringList{};
    QTest::newRow("a plain switch leaves a priority nobody remembered")
        << 40 << QStringList{"plain"} << 40 << QStringList{};
    // Clearing the memory must take away this program's keys alone, not the whole user setting.
    QTest::newRow("another tool's user data stays")
        << 0 << QStringList{"other", "only -1", "plain"} << 0 << QStringList{"other.tool=kept"};
    // The profile remembers 10 for IPv4 but has no record of an exclusive priority. Nothing proves
    // that the present -1 came from a switch, so it stays, and the stray key goes.
    QTest::newRow("memory with no priority of its own to compare is dropped, the priority kept")
        << -1 << QStringList{"stray", "plain"} << -1 << QStringList{};
}

void TestProfileDNS::priorityComesBack()
{
    QFETCH(int, before);
    QFETCH(QStringList, steps);
    QFETCH(int, after);
    QFETCH(QStringList, data);

    GObjectPtr<NMConnection> profile = ethernet({"auto", {}}, {"auto", {}});
    setPriority(profile.get(), AF_INET, before);
    setPriority(profile.get(), AF_INET6, before);
    for (const QString &step : steps) {
        // "only -6" splits into "only" and -6. A step without a number gives 0, which is not used.
        const QString word = step.section(u' ', 0, 0);
        const int number = step.section(u' ', 1).toInt();
        if (word == "user") {
            setPriority(profile.get(), AF_INET, number);
            setPriority(profile.get(), AF_INET6, number);
            continue;
        }
        if (word == "other" || word == "stray") {
            NMSetting *user = nm_setting_user_new();
            if (word == "other")
                nm_setting_user_set_data(NM_SETTING_USER(user), "other.tool", "kept", nullptr);
            else
                nm_setting_user_set_data(NM_SETTING_USER(user), ProfileDNS::rememberedIPv4Key, "10", nullptr);
            // libnm replaces an existing setting of the same type. These steps therefore stand
            // first in their rows; after an exclusive switch they would wipe its memory.
            nm_connection_add_setting(profile.get(), user);
            continue;
        }
        // One IPv4 server is enough, although the checks cover both families: a switch changes or
        // restores the IPv6 priority even when the list has no IPv6 entry.
        const QStringList servers = word == "automatic" ? QStringList{} : QStringList{"1.1.1.1"};
        auto changed =
            ProfileDNS::withServers(profile.get(), servers, word == "only" ? std::optional<int>(number) : std::nullopt);
        QVERIFY2(changed, qPrintable(step));
        // The next step works on this result, so whatever is remembered has to travel inside the
        // profile itself.
        profile = std::move(changed->profile);
        // Checked during the sequence, because the end result alone could not show that an
        // exclusive switch had taken effect.
        if (word == "only") {
            QCOMPARE(priorityOf(profile.get(), AF_INET), number);
            QCOMPARE(priorityOf(profile.get(), AF_INET6), number);
        }
    }
    QCOMPARE(priorityOf(profile.get(), AF_INET), after);
    QCOMPARE(priorityOf(profile.get(), AF_INET6), after);
    QCOMPARE(userData(profile.get()), data);
}

void TestProfileDNS::keepsEverythingElse()
{
    const GObjectPtr<NMConnection> profile = ethernet({"manual", {"8.8.8.8"}}, {"manual", {}});
    // A priority and a resolver option join the search domain and route from ethernet(): settings
    // close to the servers that a careless rewrite could lose.
    g_object_set(nm_connection_get_setting_ip4_config(profile.get()), NM_SETTING_IP_CONFIG_DNS_PRIORITY, 50, nullptr);
    nm_setting_ip_config_add_dns_option(ipSettings(profile.get(), AF_INET), "rotate");

    // Both kinds of switch are tried, to servers and to automatic DNS, each starting from the same
    // unchanged profile.
    for (const QStringList &servers : {QStringList{"1.1.1.1", "2606:4700:4700::1111"}, QStringList{}}) {
        std::expected<ProfileDNS::Written, QString> changed = ProfileDNS::withServers(profile.get(), servers);
        QVERIFY(changed);
        // Only the DNS servers and whether automatic ones are ignored differ.
        GHashTable *differences = nullptr;
        // Fills a table from setting names to inner tables whose keys are the names of the
        // differing properties. It has to start as null, and it may stay null when nothing
        // differs.
        nm_connection_diff(profile.get(), changed->profile.get(), NM_SETTING_COMPARE_FLAG_EXACT, &differences);
        QStringList changedProperties;
        if (differences) {
            GHashTableIter settings;
            gpointer settingName = nullptr;
            gpointer properties = nullptr;
            g_hash_table_iter_init(&settings, differences);
            while (g_hash_table_iter_next(&settings, &settingName, &properties)) {
                GHashTableIter names;
                gpointer property = nullptr;
                g_hash_table_iter_init(&names, static_cast<GHashTable *>(properties));
                while (g_hash_table_iter_next(&names, &property, nullptr))
                    changedProperties.append(QString("%1.%2").arg(static_cast<const char *>(settingName),
                                                                  static_cast<const char *>(property)));
            }
            // Destroying the outer table releases the inner ones too.
            g_hash_table_destroy(differences);
        }
        changedProperties.sort();
        // This is an upper limit and not a list of what must change: a property outside it fails
        // the test, while one inside it may stay equal.
        const QStringList allowed{"connection.dns-over-tls", "ipv4.dns", "ipv4.ignore-auto-dns", "ipv6.dns",
                                  "ipv6.ignore-auto-dns"};
        for (const QString &property : changedProperties)
            QVERIFY2(allowed.contains(property), qPrintable(property));
        // Looks at two of the survivors directly, one in each family, besides relying on the
        // comparison above.
        QCOMPARE(nm_setting_ip_config_get_num_dns_searches(ipSettings(changed->profile.get(), AF_INET)), 1u);
        QCOMPARE(nm_setting_ip_config_get_num_routes(ipSettings(changed->profile.get(), AF_INET6)), 1u);
    }
}

void TestProfileDNS::encryptionGoesBackToTheDefault_data()
{
    QTest::addColumn<int>("before"); // connection.dns-over-tls as another tool left it
    QTest::addColumn<QStringList>("servers");

    // A single IPv4 address, so the whole list can be compared with the IPv4 servers at the end.
    const QStringList preset{"192.168.88.1"};
    QTest::newRow("required, then a plain preset") << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_YES) << preset;
    QTest::newRow("when available, then a plain preset")
        << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_OPPORTUNISTIC) << preset;
    // Even an explicit "no" from elsewhere does not survive: the setting goes along with the
    // servers, and a switch that asks for nothing leaves the system's default.
    QTest::newRow("turned off, then a plain preset") << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_NO) << preset;
    QTest::newRow("required, then automatic") << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_YES) << QStringList{};
    QTest::newRow("default stays default") << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_DEFAULT) << preset;
}

void TestProfileDNS::encryptionGoesBackToTheDefault()
{
    QFETCH(int, before);
    QFETCH(QStringList, servers);
    const GObjectPtr<NMConnection> profile = ethernet({"auto", {}}, {"auto", {}});
    g_object_set(nm_connection_get_setting_connection(profile.get()), NM_SETTING_CONNECTION_DNS_OVER_TLS, before,
                 nullptr);

    // No encryption is passed, which counts as asking for none and not as keeping what is there.
    const std::expected<ProfileDNS::Written, QString> changed = ProfileDNS::withServers(profile.get(), servers);
    QVERIFY(changed);
    QCOMPARE(int(nm_setting_connection_get_dns_over_tls(nm_connection_get_setting_connection(changed->profile.get()))),
             int(NM_SETTING_CONNECTION_DNS_OVER_TLS_DEFAULT));
    QCOMPARE(familyOf(changed->profile.get(), AF_INET).servers, servers);
}

void TestProfileDNS::encryptionAndNamesGoWithTheServers_data()
{
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<DnsEncryption>("encryption");
    QTest::addColumn<int>("dnsOverTls");
    QTest::addColumn<QStringList>("ipv4");
    QTest::addColumn<QStringList>("ipv6");

    // NetworkManager's notation for the name a server's certificate is checked against: the
    // address, a "#" and the name. The address still decides the family, and the name has to stay
    // attached to it.
    const QStringList named{"1.1.1.1#cloudflare-dns.com", "2606:4700:4700::1111#cloudflare-dns.com"};
    QTest::newRow("required, named in both families")
        << named << DnsEncryption::required << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_YES)
        << QStringList{"1.1.1.1#cloudflare-dns.com"} << QStringList{"2606:4700:4700::1111#cloudflare-dns.com"};
    // Names are optional per server: the second address stays bare and must not take over the
    // first one's name.
    QTest::newRow("when available, one name")
        << QStringList{"9.9.9.9#dns.quad9.net", "149.112.112.112"} << DnsEncryption::whenAvailable
        << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_OPPORTUNISTIC)
        << QStringList{"9.9.9.9#dns.quad9.net", "149.112.112.112"} << QStringList{};
    // Without encryption the names are still stored, but the mode is left at the default and not
    // set to off.
    QTest::newRow("names without encryption keep the system's default")
        << named << DnsEncryption::none << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_DEFAULT)
        << QStringList{"1.1.1.1#cloudflare-dns.com"} << QStringList{"2606:4700:4700::1111#cloudflare-dns.com"};
    // Encryption belongs to the chosen servers. With none chosen, "required" is dropped, since the
    // network's own servers may not offer it.
    QTest::newRow("automatic asks for no encryption")
        << QStringList{} << DnsEncryption::required << int(NM_SETTING_CONNECTION_DNS_OVER_TLS_DEFAULT) << QStringList{}
        << QStringList{};
}

void TestProfileDNS::encryptionAndNamesGoWithTheServers()
{
    QFETCH(QStringList, servers);
    QFETCH(DnsEncryption, encryption);
    QFETCH(int, dnsOverTls);
    QFETCH(QStringList, ipv4);
    QFETCH(QStringList, ipv6);
    const GObjectPtr<NMConnection> profile = ethernet({"auto", {}}, {"auto", {}});

    const std::expected<ProfileDNS::Written, QString> changed =
        ProfileDNS::withServers(profile.get(), servers, std::nullopt, encryption);
    QVERIFY(changed);
    NMConnection *written = changed->profile.get();
    // Compared as integers because the expected value comes from an int column.
    QCOMPARE(int(nm_setting_connection_get_dns_over_tls(nm_connection_get_setting_connection(written))), dnsOverTls);
    QCOMPARE(familyOf(written, AF_INET).servers, ipv4);
    QCOMPARE(familyOf(written, AF_INET6).servers, ipv6);

    // Read back as the switch wrote it: the names with their servers, and the encryption beside them.
    const QVariantMap read = ProfileDNS::configuration(written);
    // The reader joins the families with IPv4 first, names included, so the expected list is
    // simply one after the other.
    QCOMPARE(read.value(NetworkKeys::serverAddresses).toStringList(), ipv4 + ipv6);
    // An automatic profile reads back as unencrypted even though the row asked for "required".
    const DnsEncryption readBack = servers.isEmpty() ? DnsEncryption::none : encryption;
    // The fallback accepts a map without the encryption key as meaning none, so leaving the key
    // out and writing "none" both pass.
    QCOMPARE(read.value(NetworkKeys::encryption, encryptionWord(DnsEncryption::none)).toString(),
             encryptionWord(readBack));
}

void TestProfileDNS::aProfileWithoutIPSettingsTakesNoServers()
{
    // Built by hand because ethernet() gives every profile settings for both families, and this
    // case is about having neither. The functions below must cope with the missing settings and
    // report no DNS.
    GObjectPtr<NMConnection> port(nm_simple_connection_new());
    NMSetting *connection = nm_setting_connection_new();
    g_object_set(connection, NM_SETTING_CONNECTION_ID, "Bond port", NM_SETTING_CONNECTION_TYPE,
                 NM_SETTING_WIRED_SETTING_NAME, nullptr);
    nm_connection_add_setting(port.get(), connection);
    QVERIFY(!ProfileDNS::hasDNS(port.get()));
    QVERIFY(ProfileDNS::servers(port.get()).isEmpty());
    QVERIFY(!ProfileDNS::takesServers(port.get(), AF_INET));
}

void TestProfileDNS::eachInterfaceTypeHasAReadableName_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("readable");

    QTest::newRow("wired") << "802-3-ethernet"
                           << "Ethernet";
    QTest::newRow("wireless") << "802-11-wireless"
                              << "IEEE80211";
    // The left column holds NetworkManager's type names, the right one the text expected for them.
    QTest::newRow("bluetooth") << "bluetooth"
                               << "Bluetooth";
    QTest::newRow("vpn") << "vpn"
                         << "VPN";
    QTest::newRow("wireguard") << "wireguard"
                               << "WireGuard";
    QTest::newRow("bridge") << "bridge"
                            << "Bridge";
    QTest::newRow("bond") << "bond"
                          << "Bond";
    QTest::newRow("vlan") << "vlan"
                          << "VLAN";
    QTest::newRow("gsm") << "gsm"
                         << "WWAN";
    // Both kinds of mobile connection, gsm and cdma, share one name, so the type cannot be
    // recovered from it.
    QTest::newRow("cdma") << "cdma"
                          << "WWAN";
    // An unknown type comes back unchanged and not as an empty string, so there is still something
    // to show.
    QTest::newRow("anything else as it is") << "infiniband"
                                            << "infiniband";
}

void TestProfileDNS::eachInterfaceTypeHasAReadableName()
{
    QFETCH(QString, type);
    QFETCH(QString, readable);
    QCOMPARE(ProfileDNS::interfaceType(type.toUtf8().constData()), readable);
}

// These tests need no display. The moc output is included below because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProfileDNS)
#include "tst_ProfileDNS.moc"
