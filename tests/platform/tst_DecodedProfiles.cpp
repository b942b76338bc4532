/*
 * Checks a cache that turns NetworkManager's GetSettings answers into libnm profiles and remembers
 * both the profiles and the DNS changes made to them. The helpers build an answer as serialized
 * bytes and read back the servers from changed settings. Since equal contents would not show
 * whether work was repeated, the tests compare pointers: the same object means the cache was used,
 * another object means the work was done anew. Those comparisons need the earlier results to be
 * held for as long as they are compared.
 */
#include "platform/linux/DecodedProfiles.h"

#include <QTest>

using namespace nimbrel;

namespace {

constexpr char wiredPath[] = "/org/freedesktop/NetworkManager/Settings/1";
constexpr char otherPath[] = "/org/freedesktop/NetworkManager/Settings/2";

// A GetSettings answer for an ethernet profile of that name, in the bytes a bus message carries.
GVariantPtr answer(const char *name)
{
    // Each call builds a new profile and a new variant, so two answers of the same name share no
    // memory and can be matched only by what they hold.
    GObjectPtr<NMConnection> profile(nm_simple_connection_new());
    NMSetting *connection = nm_setting_connection_new();
    g_object_set(connection, NM_SETTING_CONNECTION_ID, name, NM_SETTING_CONNECTION_UUID,
                 "6f0b3a1e-2d4c-4b8e-9a53-1c2d3e4f5a6b", NM_SETTING_CONNECTION_TYPE, NM_SETTING_WIRED_SETTING_NAME,
                 nullptr);
    nm_connection_add_setting(profile.get(), connection);
    nm_connection_add_setting(profile.get(), nm_setting_wired_new());
    NMSetting *ipv4 = nm_setting_ip4_config_new();
    g_object_set(ipv4, NM_SETTING_IP_CONFIG_METHOD, NM_SETTING_IP4_CONFIG_METHOD_AUTO, nullptr);
    nm_connection_add_setting(profile.get(), ipv4);
    GVariant *settings = nm_connection_to_dbus(profile.get(), NM_CONNECTION_SERIALIZE_ALL);
    // A method's reply is a tuple, so the settings are wrapped in one. The tuple takes over the
    // floating settings, which therefore need no release of their own.
    const GVariantPtr tree(g_variant_ref_sink(g_variant_new_tuple(&settings, 1)));
    GBytes *bytes = g_variant_get_data_as_bytes(tree.get());
    // TRUE tells GLib that the bytes are already in normal form, which holds because they were
    // serialized from a variant just built. The new variant keeps its own reference to the bytes,
    // so the one held here can be dropped right after.
    GVariant *serialized = g_variant_new_from_bytes(g_variant_get_type(tree.get()), bytes, TRUE);
    g_bytes_unref(bytes);
    return GVariantPtr(g_variant_ref_sink(serialized));
}

QString nameOf(NMConnection *profile)
{
    return QString::fromUtf8(nm_connection_get_id(profile));
}

// The IPv4 servers in settings as Update2 takes them.
QStringList ipv4Servers(GVariant *settings)
{
    const GObjectPtr<NMConnection> profile(nm_simple_connection_new_from_dbus(settings, nullptr));
    QStringList servers;
    NMSettingIPConfig *ipv4 = NM_SETTING_IP_CONFIG(nm_connection_get_setting_ip4_config(profile.get()));
    // A profile without an IPv4 setting gives an empty list.
    for (guint i = 0; ipv4 && i < nm_setting_ip_config_get_num_dns(ipv4); ++i)
        servers.append(QString::fromUtf8(nm_setting_ip_config_get_dns(ipv4, int(i))));
    return servers;
}

} // namespace

class TestDecodedProfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anAnswerReadBeforeIsNotDecodedAgain();
    void theAnswerUsedLeastLatelyGoesFirst();
    void settingsThatMakeNoProfileStayAnError();
    void aChangeMadeBeforeIsNotMadeAgain();
};

void TestDecodedProfiles::anAnswerReadBeforeIsNotDecodedAgain()
{
    DecodedProfiles decoded;
    GErrorPtr error;
    // The answer is freed at the end of this statement, so the profile checked below has to live
    // without it.
    const GObjectPtr<NMConnection> first = decoded.decode(answer("Wired").get(), wiredPath, error);
    QVERIFY(first);
    QCOMPARE(nameOf(first.get()), "Wired");
    QCOMPARE(nm_connection_get_path(first.get()), wiredPath);

    // The same bytes again, in an answer of their own: the profile decoded then.
    const GObjectPtr<NMConnection> again = decoded.decode(answer("Wired").get(), wiredPath, error);
    QCOMPARE(again.get(), first.get());

    // Another profile with the same settings has a path of its own; a changed answer is decoded.
    const GObjectPtr<NMConnection> other = decoded.decode(answer("Wired").get(), otherPath, error);
    QVERIFY(other.get() != first.get());
    QCOMPARE(nm_connection_get_path(other.get()), otherPath);
    const GObjectPtr<NMConnection> renamed = decoded.decode(answer("Office").get(), wiredPath, error);
    QVERIFY(renamed.get() != first.get());
    QCOMPARE(nameOf(renamed.get()), "Office");
    // The profile handed out earlier keeps its name: a changed answer yields a new object and
    // leaves the old one to its holders.
    QCOMPARE(nameOf(first.get()), "Wired");
}

void TestDecodedProfiles::theAnswerUsedLeastLatelyGoesFirst()
{
    DecodedProfiles decoded;
    GErrorPtr error;
    const QList<QByteArray> names{"A", "B", "C", "D"};
    // Holding every profile keeps its address in use, so a profile decoded later cannot land on
    // the same address and pass for the old one.
    std::vector<GObjectPtr<NMConnection>> kept;
    for (const QByteArray &name : names)
        kept.push_back(decoded.decode(answer(name).get(), wiredPath, error));
    // The test needs exactly as many names as the cache keeps. With more, "A" would already be
    // gone; with fewer, "E" would push nothing out.
    QCOMPARE(names.size(), qsizetype(DecodedProfiles::kept));
    // "A" used again: "B" is now the one used least lately, and a new answer takes its place.
    QCOMPARE(decoded.decode(answer("A").get(), wiredPath, error).get(), kept[0].get());
    // From oldest use to latest the order is now B, C, D, A. "E" pushes out "B" and leaves C, D,
    // A, E.
    QVERIFY(decoded.decode(answer("E").get(), wiredPath, error));
    QCOMPARE(decoded.decode(answer("A").get(), wiredPath, error).get(), kept[0].get());
    QCOMPARE(decoded.decode(answer("C").get(), wiredPath, error).get(), kept[2].get());
    // "B" has to be asked for last: decoding it again takes a place too, and before the check of
    // "C" it would have pushed "C" out.
    const GObjectPtr<NMConnection> b = decoded.decode(answer("B").get(), wiredPath, error);
    QVERIFY(b.get() != kept[1].get());
    QCOMPARE(nameOf(b.get()), "B");
}

void TestDecodedProfiles::settingsThatMakeNoProfileStayAnError()
{
    // A profile without a type: libnm cannot make it whole.
    GVariantBuilder connection;
    g_variant_builder_init(&connection, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&connection, "{sv}", "id", g_variant_new_string("Broken"));
    GVariantBuilder settings;
    g_variant_builder_init(&settings, G_VARIANT_TYPE("a{sa{sv}}"));
    // Adding the inner builder ends it and takes its contents, so it needs no clearing.
    g_variant_builder_add(&settings, "{sa{sv}}", "connection", &connection);
    const GVariantPtr reply(g_variant_ref_sink(g_variant_new("(a{sa{sv}})", &settings)));

    DecodedProfiles decoded;
    // The second pass shows that a failure is reported in full again, with an error of its own,
    // when the same answer comes back.
    for (int i = 0; i < 2; ++i) {
        GErrorPtr error;
        QVERIFY(!decoded.decode(reply.get(), wiredPath, error));
        QVERIFY(error);
        QVERIFY(!error.message().isEmpty());
    }
}

void TestDecodedProfiles::aChangeMadeBeforeIsNotMadeAgain()
{
    DecodedProfiles decoded;
    GErrorPtr error;
    const GObjectPtr<NMConnection> profile = decoded.decode(answer("Wired").get(), wiredPath, error);
    QVERIFY(profile);
    const auto change = [&](NMConnection *of, const QStringList &servers, DnsEncryption encryption) {
        // A change that could not be made becomes a null pointer here.
        auto made = decoded.withServers(of, servers, std::nullopt, encryption);
        return made ? std::move(made->settings) : GVariantPtr();
    };
    const GVariantPtr cloudflare = change(profile.get(), {"1.1.1.1", "1.0.0.1"}, DnsEncryption::none);
    QCOMPARE(ipv4Servers(cloudflare.get()), QStringList({"1.1.1.1", "1.0.0.1"}));
    // Made between the two requests for the first pair of servers, so the checks below show that
    // more than the latest change is remembered.
    const GVariantPtr quad9 = change(profile.get(), {"9.9.9.9"}, DnsEncryption::none);
    QCOMPARE(ipv4Servers(quad9.get()), QStringList({"9.9.9.9"}));
    QCOMPARE(change(profile.get(), {"1.1.1.1", "1.0.0.1"}, DnsEncryption::none).get(), cloudflare.get());
    QCOMPARE(change(profile.get(), {"9.9.9.9"}, DnsEncryption::none).get(), quad9.get());
    // Another order of the servers or another encryption is another change.
    QVERIFY(change(profile.get(), {"1.0.0.1", "1.1.1.1"}, DnsEncryption::none).get() != cloudflare.get());
    QVERIFY(change(profile.get(), {"1.1.1.1", "1.0.0.1"}, DnsEncryption::required).get() != cloudflare.get());

    // A profile the cache did not hand out is changed afresh each time, alike.
    const GObjectPtr<NMConnection> copy(nm_simple_connection_new_clone(profile.get()));
    const GVariantPtr once = change(copy.get(), {"9.9.9.9"}, DnsEncryption::none);
    const GVariantPtr twice = change(copy.get(), {"9.9.9.9"}, DnsEncryption::none);
    QVERIFY(once.get() != twice.get());
    QVERIFY(g_variant_equal(once.get(), twice.get()));
    QVERIFY(g_variant_equal(once.get(), quad9.get()));
}

QTEST_GUILESS_MAIN(TestDecodedProfiles)
#include "tst_DecodedProfiles.moc"
