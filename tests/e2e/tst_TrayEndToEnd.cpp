#include "StatusNotifierHost.h"
#include "X11Windows.h"
#include "core/PresetTransfer.h"
#include "core/SettingsDocument.h"
#include "tests/support/ManagedFolder.h"
#include "tests/support/PasswordAgent.h"
#include "tests/support/Sandbox.h"
#include "tests/support/StagedNimbrel.h"
#include "tests/support/TemporaryPassword.h"
#include "tests/support/UnprivilegedUser.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

using namespace nimbrel;
using namespace nimbrel::test;

namespace {

// The built Nimbrel, its settings folder, and the sandbox it talks to.
const QByteArray versionOneSettings = R"({
    "presets": [
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "Cloudflare", "servers": ["1.1.1.1", "1.0.0.1"]},
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A02", "name": "Quad9 Dual", "servers": ["2620:fe::fe", "9.9.9.9"]}
    ],
    "visibleServices": ["Wired Auto"]
})";

QStringList labelsOf(const QList<DBusMenuItem> &items)
{
    QStringList labels;
    for (const DBusMenuItem &item : items)
        labels.append(item.label());
    return labels;
}

// The item labelled `label` below the title line of `service`.
std::optional<DBusMenuItem> itemUnder(const QList<DBusMenuItem> &items, const QString &service, const QString &label)
{
    bool inService = false;
    for (const DBusMenuItem &item : items) {
        if (item.label().startsWith(service + QStringLiteral("  \u00b7  ")))
            inService = true;
        else if (item.properties.value(QStringLiteral("type")).toString() == QLatin1StringView("separator"))
            inService = false;
        else if (inService && item.label() == label)
            return item;
    }
    return std::nullopt;
}

// What a panel shows for a dbusmenu label: "__" is one '_', a single '_' only marks the next character as the
// access key.
QString shownByPanel(const QString &label)
{
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) == u'_' && i + 1 < label.size())
            ++i;
        shown.append(label.at(i));
    }
    return shown;
}

const QString noTrayTitle = QStringLiteral("No System Tray$");

} // namespace

class TestTrayEndToEnd : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // The menu's LayoutUpdated signal.
    void layoutUpdated(uint revision, int parent) { m_layoutUpdates.append({revision, parent}); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void switchesAPresetFromThePanel();
    void iconAndToolTipForThePanel();
    void switchAsksThePasswordOnce_data();
    void switchAsksThePasswordOnce();
    void namesArriveAsTyped();
    void panelFetchesOnlyWhatChanged();
    void submenusArriveWhenOpened();
    void secondStartBringsTheSettingsForward();
    void waitsInAWindowForAPanel();
    void waitsInAWindowForAnXTray();
    void showsAPresetImportedOnTheCommandLine();
    void appliesAManagedPresetFromThePanel();
    void refusesToRunAsRoot();

private:
    std::optional<Sandbox> m_sandbox;
    // Nimbrel runs as this user, with a copy of the binary and a home folder of its own.
    std::optional<UnprivilegedUser> m_user;
    QString m_binary;
    QString m_home;
    // The tray's $XDG_CONFIG_DIRS: root's, readable by all, as /etc/xdg is; empty unless a test fills it.
    QString m_systemConfig;
    QProcess m_app;
    std::unique_ptr<StatusNotifierHost> m_host;
    QString m_item;
    QList<std::pair<uint, int>> m_layoutUpdates;

    QString nmcli(const QStringList &arguments)
    {
        const auto output = m_sandbox->nmcli(arguments);
        return output ? *output : QStringLiteral("nmcli failed: ") + output.error();
    }
    QString activeConnectionPath()
    {
        return nmcli({"-g", "GENERAL.DBUS-PATH", "connection", "show", "--active", "Wired Auto"});
    }
    QString settingsPath(const QString &name) const { return m_home + "/config/Nimbrel/" + name; }
    void startAsUser(QProcess &process) const
    {
        const QStringList command = m_user->command(m_binary);
        process.start(command.first(), command.mid(1));
    }
    // Starts another Nimbrel with a home of its own (so that it does not find the first one running) while the
    // panel is gone, and waits for its no-tray window. The panel comes back when the returned guard goes.
    auto startWithoutPanel(QProcess &app, const QString &home)
    {
        m_host->stop();
        auto restore = qScopeGuard([this, &app] {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
            m_host->start();
        });
        QProcessEnvironment environment = m_app.processEnvironment();
        for (const QString folder : {"config/Nimbrel", "runtime"}) {
            const auto made = m_user->ownedFolder(home + "/" + folder);
            if (!made)
                qWarning("%s", qPrintable(made.error()));
        }
        environment.insert("HOME", m_user->folder() + "/" + home);
        environment.insert("XDG_CONFIG_HOME", m_user->folder() + "/" + home + "/config");
        environment.insert("XDG_RUNTIME_DIR", m_user->folder() + "/" + home + "/runtime");
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        startAsUser(app);
        return restore;
    }
    void writeSettings(const QByteArray &json) const
    {
        QFile file(settingsPath("settings.json"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }
};

void TestTrayEndToEnd::initTestCase()
{
    auto sandbox = Sandbox::attach();
    QVERIFY2(sandbox.has_value(), sandbox ? "" : qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    const auto reset = m_sandbox->run({"reset"});
    QVERIFY2(reset.has_value(), reset ? "" : qPrintable(reset.error()));
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run under xvfb-run: the tray needs an X server");

    m_host = std::make_unique<StatusNotifierHost>(QDBusConnection::sessionBus());
    QVERIFY2(m_host->start(), "could not own org.kde.StatusNotifierWatcher: run under dbus-run-session");

    // The tray refuses to run as root, and the build folder may be out of the user's reach.
    auto user = UnprivilegedUser::prepare();
    QVERIFY2(user, user ? "" : qPrintable(user.error()));
    m_user = *user;
    // `nimbrel` and the tray it starts, as installed: the tests start the tray through the command.
    const auto staged = StagedNimbrel::prepare(*m_user, QStringLiteral(NIMBREL_BINARY),
                                               QStringLiteral(NIMBREL_TRAY_BINARY), QStringLiteral(NIMBREL_BUILD_DIR));
    QVERIFY2(staged, staged ? "" : qPrintable(staged.error()));
    m_binary = staged->binary;
    m_home = staged->home;
    QFile settings(settingsPath("settings.json"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(versionOneSettings);
    settings.close();
    QVERIFY(m_user->give(settings.fileName()));
    // No DNS query after a switch: this test runs Nimbrel outside the sandbox's network namespace, where a query to
    // a preset's public server could leave this computer. The checks have tests of their own inside it.
    QFile defaults(settingsPath("org.nimbrel.Nimbrel.conf"));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    defaults.write("[checks]\nafterSwitch=false\n");
    defaults.close();
    QVERIFY(m_user->give(defaults.fileName()));

    QProcessEnvironment environment = staged->environment();
    // The symbolic icon where the package installs it, in a data folder of the test's own.
    const auto iconFolder = m_user->ownedFolder("home/share/icons/hicolor/symbolic/apps");
    QVERIFY2(iconFolder, iconFolder ? "" : qPrintable(iconFolder.error()));
    const QString icon = *iconFolder + "/org.nimbrel.Nimbrel-symbolic.svg";
    QVERIFY(QFile::copy(QStringLiteral(NIMBREL_SOURCE_DIR "/packaging/org.nimbrel.Nimbrel-symbolic.svg"), icon));
    QVERIFY(m_user->give(icon));
    environment.insert("XDG_DATA_DIRS", m_home + "/share:/usr/local/share:/usr/share");
    m_systemConfig = m_user->folder() + "/system";
    QVERIFY(QDir().mkpath(m_systemConfig + "/Nimbrel"));
    environment.insert("XDG_CONFIG_DIRS", m_systemConfig);
    m_app.setProcessEnvironment(environment);
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);

    QSignalSpy registered(m_host.get(), &StatusNotifierHost::StatusNotifierItemRegistered);
    startAsUser(m_app);
    QVERIFY2(m_app.waitForStarted(), qPrintable(m_app.errorString()));
    QVERIFY2(registered.wait(20000), "Nimbrel registered no tray item with the panel");
    m_item = registered.first().first().toString();
    QVERIFY(QDBusConnection::sessionBus().connect(m_item, "/MenuBar", "com.canonical.dbusmenu", "LayoutUpdated", this,
                                                  SLOT(layoutUpdated(uint, int))));
}

void TestTrayEndToEnd::cleanupTestCase()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.terminate();
        if (!m_app.waitForFinished(5000))
            m_app.kill();
        m_app.waitForFinished();
    }
}

void TestTrayEndToEnd::switchesAPresetFromThePanel()
{
    // Nothing is read before the menu first opens: the version-1 file is still as it was.
    QVERIFY(!QFile::exists(settingsPath("settings.json.v1")));

    QList<DBusMenuItem> menu = m_host->openMenu(m_item);
    QVERIFY2(!menu.isEmpty(), "the menu came back empty");
    QCOMPARE(menu.first().label(), "Nimbrel " + QStringLiteral(NIMBREL_VERSION));
    QCOMPARE(labelsOf(menu).mid(2, 4),
             (QStringList{"Wired Auto  \u00b7  DHCP", "    Cloudflare", "    Quad9 Dual", "    Automatic (DHCP)"}));
    QCOMPARE(itemUnder(menu, "Wired Auto", "    Automatic (DHCP)")->toggleState(), 1);
    QCOMPARE(itemUnder(menu, "Wired Auto", "    Quad9 Dual")->toggleState(), -1); // no mark at all

    // The first opening upgraded the file: the old one kept byte for byte, the name resolved to the profile.
    QFile backup(settingsPath("settings.json.v1"));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), versionOneSettings);
    QFile upgradedFile(settingsPath("settings.json"));
    QVERIFY(upgradedFile.open(QIODevice::ReadOnly));
    const auto upgraded = SettingsDocument::decode(upgradedFile.readAll());
    QVERIFY(upgraded.has_value());
    QCOMPARE(upgraded->version, 2);
    const QString wiredAuto = nmcli({"-g", "connection.uuid", "connection", "show", "Wired Auto"});
    QCOMPARE(upgraded->visibleServices, std::optional(QSet<ServiceID>{ServiceID(wiredAuto)}));

    // Choosing a preset writes both families and changes the running device in place.
    const QString activeBefore = activeConnectionPath();
    QVERIFY(activeBefore.startsWith("/org/freedesktop/NetworkManager/ActiveConnection/"));
    QVERIFY(m_host->click(m_item, itemUnder(menu, "Wired Auto", "    Quad9 Dual")->id));
    QTRY_COMPARE_WITH_TIMEOUT(nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}), "9.9.9.9", 10000);
    QCOMPARE(nmcli({"-g", "ipv6.dns", "connection", "show", "Wired Auto"}), "2620\\:fe\\:\\:fe");
    QTRY_VERIFY_WITH_TIMEOUT(nmcli({"-g", "IP4.DNS", "device", "show", "veth1"}).contains("9.9.9.9"), 10000);
    QCOMPARE(activeConnectionPath(), activeBefore);

    menu = m_host->openMenu(m_item);
    QCOMPARE(labelsOf(menu).at(2), "Wired Auto  \u00b7  9.9.9.9, 2620:fe::fe");
    QCOMPARE(itemUnder(menu, "Wired Auto", "    Quad9 Dual")->toggleState(), 1);
    QCOMPARE(itemUnder(menu, "Wired Auto", "    Automatic (DHCP)")->toggleState(), -1);

    // A change made outside shows at the next opening; a partial match travels as the dash icon.
    nmcli({"connection", "modify", "Wired Auto", "ipv4.dns", "1.1.1.1", "ipv6.dns", ""});
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(m_host->openMenu(m_item)).at(2), "Wired Auto  \u00b7  1.1.1.1", 10000);
    menu = m_host->openMenu(m_item);
    const DBusMenuItem partial = *itemUnder(menu, "Wired Auto", "    Cloudflare");
    QCOMPARE(partial.toggleState(), -1);
    QVERIFY(!partial.properties.value("icon-data").toByteArray().isEmpty());
    QVERIFY(itemUnder(menu, "Wired Auto", "    Quad9 Dual")->properties.value("icon-data").toByteArray().isEmpty());

    // And back to automatic.
    QVERIFY(m_host->click(m_item, itemUnder(menu, "Wired Auto", "    Automatic (DHCP)")->id));
    QTRY_COMPARE_WITH_TIMEOUT(nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}), QString(), 10000);
    QCOMPARE(activeConnectionPath(), activeBefore);
}

void TestTrayEndToEnd::iconAndToolTipForThePanel()
{
    // A name the panel can look up in its icon theme and tint, and a picture for panels that cannot.
    QCOMPARE(m_host->itemProperty(m_item, "IconName").toString(), "org.nimbrel.Nimbrel-symbolic");
    QVERIFY(m_host->itemProperty(m_item, "IconPixmap").isValid());

    // The tooltip follows the menu's rebuild, and a switch without the menu opening again.
    QList<DBusMenuItem> menu = m_host->openMenu(m_item);
    QCOMPARE(m_host->toolTip(m_item), "Nimbrel\nWired Auto: Automatic");
    QVERIFY(m_host->click(m_item, itemUnder(menu, "Wired Auto", "    Cloudflare")->id));
    QTRY_COMPARE_WITH_TIMEOUT(m_host->toolTip(m_item), "Nimbrel\nWired Auto: Cloudflare", 10000);
    menu = m_host->openMenu(m_item);
    QVERIFY(m_host->click(m_item, itemUnder(menu, "Wired Auto", "    Automatic (DHCP)")->id));
    QTRY_COMPARE_WITH_TIMEOUT(m_host->toolTip(m_item), "Nimbrel\nWired Auto: Automatic", 10000);
}

void TestTrayEndToEnd::switchAsksThePasswordOnce_data()
{
    QTest::addColumn<bool>("rightPassword");

    QTest::newRow("right password") << true;
    QTest::newRow("wrong password") << false;
}

// As on a desktop where the user is not an administrator: changing system profiles asks for an administrator's
// password and keeps the answer for the process (auth_admin_keep), and NetworkManager checks every write and
// reapply itself. polkit's own agent, registered for the tray, asks once for a switch; the answer covers Nimbrel's
// check and NetworkManager's, and the next switch asks nothing. A wrong password changes nothing and says so.
void TestTrayEndToEnd::switchAsksThePasswordOnce()
{
    QFETCH(bool, rightPassword);
    const QString action = QStringLiteral("org.freedesktop.NetworkManager.settings.modify.system");
    const QString rulesFile = QStringLiteral("10-nimbrel-e2e-password.rules");
    const auto password = TemporaryPassword::set(UnprivilegedUser::name);
    QVERIFY2(password, password ? "" : qPrintable(password.error()));
    // polkitd starts afresh with the rule, so no answer of an earlier switch is kept.
    const auto set = m_sandbox->setPolkitResult(rulesFile, action, UnprivilegedUser::name, "AUTH_ADMIN_KEEP",
                                                UnprivilegedUser::name);
    QVERIFY2(set, set ? "" : qPrintable(set.error()));
    const auto removeRule = qScopeGuard([this, rulesFile] {
        QFile::remove(m_sandbox->polkitRules() + "/" + rulesFile);
        m_sandbox->run({"reload-polkit"});
    });
    const auto agent = PasswordAgent::start(
        *m_user, m_app.processId(), rightPassword ? password->password().toUtf8() + '\n' : "not-the-password\n");
    QVERIFY2(agent, agent ? "" : qPrintable(agent.error()));

    QList<DBusMenuItem> menu = m_host->openMenu(m_item);
    QCOMPARE(m_host->toolTip(m_item), "Nimbrel\nWired Auto: Automatic");
    // The tray answers the click once the switch is done, and the password is typed meanwhile.
    QDBusPendingCall clicked = m_host->clickLater(m_item, itemUnder(menu, "Wired Auto", "    Cloudflare")->id);
    if (rightPassword) {
        QTRY_VERIFY_WITH_TIMEOUT(clicked.isFinished(), 30000);
        QVERIFY2(!clicked.isError(), qPrintable(clicked.error().message()));
        QTRY_COMPARE_WITH_TIMEOUT(m_host->toolTip(m_item), "Nimbrel\nWired Auto: Cloudflare", 10000);
        QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}), "1.1.1.1,1.0.0.1");
        QTRY_VERIFY_WITH_TIMEOUT(nmcli({"-g", "IP4.DNS", "device", "show", "veth1"}).contains("1.1.1.1"), 10000);
        QCOMPARE((*agent)->requests(), 1);
        QCOMPARE((*agent)->prompts(), 1);

        // The answer is kept: going back asks nothing more.
        menu = m_host->openMenu(m_item);
        QVERIFY(m_host->click(m_item, itemUnder(menu, "Wired Auto", "    Automatic (DHCP)")->id));
        QTRY_COMPARE_WITH_TIMEOUT(m_host->toolTip(m_item), "Nimbrel\nWired Auto: Automatic", 10000);
        QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}), QString());
    } else {
        // The alert that says the change failed.
        QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown("^Nimbrel$", m_app.processId()).size(), 1, 20000);
        QCOMPARE(nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}), QString());
        QCOMPARE(m_host->toolTip(m_item), "Nimbrel\nWired Auto: Automatic");
        // Escape as typed on the keyboard, into the alert.
        QProcess::execute("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(m_app.processId()),
                                      "--name", "^Nimbrel$", "windowfocus", "--sync", "%1"});
        QProcess::execute("xdotool", {"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown("^Nimbrel$", m_app.processId()), QStringList(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(clicked.isFinished(), 10000);
    }
    QCOMPARE((*agent)->requests(), 1);
    QCOMPARE((*agent)->prompts(), 1);
}

void TestTrayEndToEnd::namesArriveAsTyped()
{
    QStringList ids;
    for (const QString name : {"AT&T LAN", "HOME_5G"}) {
        nmcli({"connection", "add", "type", "ethernet", "con-name", name, "ifname", "veth-names", "autoconnect", "no"});
        ids.append(nmcli({"-g", "connection.uuid", "connection", "show", name}));
    }
    writeSettings(QStringLiteral(R"({"version": 2, "presets": [
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "R&D", "servers": ["10.0.0.53"]},
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A02", "name": "Quad_9", "servers": ["9.9.9.9"]}],
        "visibleServices": ["%1", "%2"]})")
                      .arg(ids.at(0), ids.at(1))
                      .toUtf8());

    const QList<DBusMenuItem> menu = m_host->openMenu(m_item);
    // An '&' arrives as it is; an underscore doubled, as dbusmenu writes one that marks no access key.
    QCOMPARE(labelsOf(menu).mid(2, 9),
             (QStringList{"AT&T LAN  \u00b7  DHCP", "    R&D", "    Quad__9", "    Automatic (DHCP)", QString(),
                          "HOME__5G  \u00b7  DHCP", "    R&D", "    Quad__9", "    Automatic (DHCP)"}));
    QStringList shown;
    for (const QString &label : labelsOf(menu).mid(2, 9))
        shown.append(shownByPanel(label));
    QCOMPARE(shown, (QStringList{"AT&T LAN  \u00b7  DHCP", "    R&D", "    Quad_9", "    Automatic (DHCP)", QString(),
                                 "HOME_5G  \u00b7  DHCP", "    R&D", "    Quad_9", "    Automatic (DHCP)"}));

    // The name's letters never become an access key: the only marked character is the '&' itself.
    QVERIFY(!labelsOf(menu).join(u'|').contains(QRegularExpression(QStringLiteral("(^|[^_])_[A-Za-z0-9]"))));

    for (const QString &id : ids)
        nmcli({"connection", "delete", id});
    writeSettings(versionOneSettings);
}

void TestTrayEndToEnd::panelFetchesOnlyWhatChanged()
{
    // Once the settings file and NetworkManager have settled, an opening finds nothing to update.
    QTRY_COMPARE_WITH_TIMEOUT(m_host->aboutToShow(m_item), std::optional(false), 10000);
    const auto before = m_host->layout(m_item, 0, -1);
    QVERIFY2(before, before ? "" : qPrintable(before.error()));
    QCOMPARE(m_host->aboutToShow(m_item), std::optional(false));
    QCOMPARE(m_host->layout(m_item, 0, -1)->first, before->first);

    m_layoutUpdates.clear();
    QByteArray renamed = versionOneSettings;
    writeSettings(renamed.replace("\"Cloudflare\"", "\"Cloudflare Family\""));
    QCOMPARE(m_host->aboutToShow(m_item), std::optional(true));
    const auto after = m_host->layout(m_item, 0, -1);
    QVERIFY2(after, after ? "" : qPrintable(after.error()));
    QCOMPARE_GT(after->first, before->first);
    QTRY_VERIFY(m_layoutUpdates.contains(std::pair{after->first, 0}));
    // Lines of the same kinds keep their ids: the panel redraws only the renamed one.
    const auto idOf = [](const QList<DBusMenuItem> &menu, const QString &label) {
        const auto item = itemUnder(menu, "Wired Auto", label);
        return item ? item->id : 0;
    };
    QCOMPARE(idOf(after->second.children, "    Cloudflare Family"), idOf(before->second.children, "    Cloudflare"));
    QCOMPARE(idOf(after->second.children, "    Automatic (DHCP)"),
             idOf(before->second.children, "    Automatic (DHCP)"));
    QVERIFY(idOf(after->second.children, "    Automatic (DHCP)") != 0);

    // Parts of the menu, with only the properties asked for; the defaults are left out.
    const auto labels = m_host->layout(m_item, 0, 1, {"label", "toggle-state"});
    QVERIFY2(labels, labels ? "" : qPrintable(labels.error()));
    QCOMPARE(labels->second.children.size(), after->second.children.size());
    for (const DBusMenuItem &item : labels->second.children) {
        QVERIFY(item.children.isEmpty());
        for (const QString &name : item.properties.keys())
            QVERIFY2(name == "label" || name == "toggle-state", qPrintable(name));
    }
    const DBusMenuItem automatic = *itemUnder(labels->second.children, "Wired Auto", "    Automatic (DHCP)");
    QCOMPARE(automatic.properties.value("toggle-state"), QVariant(1));
    const auto one = m_host->layout(m_item, automatic.id, 0);
    QVERIFY2(one, one ? "" : qPrintable(one.error()));
    QCOMPARE(one->second.label(), "    Automatic (DHCP)");
    QCOMPARE(one->second.properties.value("toggle-type"), QVariant("checkmark"));
    QVERIFY(!one->second.properties.contains("enabled"));
    QVERIFY(!m_host->layout(m_item, 99999, -1));
    QCOMPARE(m_host->aboutToShow(m_item, 99999), std::nullopt);

    writeSettings(versionOneSettings);
}

void TestTrayEndToEnd::submenusArriveWhenOpened()
{
    // Twenty presets under two connections are too tall for the screen: each connection's go into a submenu.
    QStringList presets;
    for (int i = 0; i < 20; ++i)
        presets.append(QStringLiteral(R"({"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1B%1", "name": "Preset %2",
                                          "servers": ["10.0.%2.1"]})")
                           .arg(i, 2, 10, QLatin1Char('0'))
                           .arg(i));
    const QString automatic = nmcli({"-g", "connection.uuid", "connection", "show", "Wired Auto"});
    const QString manual = nmcli({"-g", "connection.uuid", "connection", "show", "Wired Manual"});
    writeSettings(QStringLiteral(R"({"version": 2, "presets": [%1], "visibleServices": ["%2", "%3"]})")
                      .arg(presets.join(u','), automatic, manual)
                      .toUtf8());
    auto restore = qScopeGuard([this] { writeSettings(versionOneSettings); });
    m_layoutUpdates.clear();

    // The panel gets the submenus' lines, without their items.
    const QList<DBusMenuItem> menu = m_host->openMenu(m_item);
    const auto submenu = std::ranges::find_if(
        menu, [](const DBusMenuItem &item) { return item.label().startsWith("Wired Auto  \u00b7  "); });
    QVERIFY2(submenu != menu.end(), qPrintable(labelsOf(menu).join(u'|')));
    QCOMPARE(submenu->properties.value("children-display"), QVariant("submenu"));
    QCOMPARE(submenu->children.size(), 0);

    // Opening one sends its items, once.
    QCOMPARE(m_host->aboutToShow(m_item, submenu->id), std::optional(true));
    const auto opened = m_host->layout(m_item, submenu->id, -1);
    QVERIFY2(opened, opened ? "" : qPrintable(opened.error()));
    QCOMPARE(opened->second.children.size(), 21);
    QCOMPARE(opened->second.children.last().label(), "Automatic (DHCP)");
    QTRY_VERIFY(m_layoutUpdates.contains(std::pair{opened->first, submenu->id}));
    QCOMPARE(m_host->aboutToShow(m_item, submenu->id), std::optional(false));
    // And so does the whole layout from then on.
    const QList<DBusMenuItem> after = m_host->openMenu(m_item);
    const auto same = std::ranges::find_if(after, [&](const DBusMenuItem &item) { return item.id == submenu->id; });
    QVERIFY(same != after.end());
    QCOMPARE(same->children.size(), 21);
}

void TestTrayEndToEnd::secondStartBringsTheSettingsForward()
{
    // The first Nimbrel's settings window, as the X server lists its shown windows.
    const auto settingsWindows = [] { return X11Windows::shown("^Nimbrel Settings$"); };
    QCOMPARE(settingsWindows(), QStringList());

    QProcess second;
    second.setProcessEnvironment(m_app.processEnvironment());
    QSignalSpy registered(m_host.get(), &StatusNotifierHost::StatusNotifierItemRegistered);
    startAsUser(second);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(registered.size(), 0);
    QCOMPARE(m_app.state(), QProcess::Running);
    QVERIFY(!m_host->openMenu(m_item).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!settingsWindows().isEmpty(), 10000);
}

// Without a panel the window says so; once a panel with a host is there, the icon goes up in it as a
// StatusNotifierItem (Qt decides that once, when the icon is made) and the window goes by itself.
void TestTrayEndToEnd::waitsInAWindowForAPanel()
{
    QProcess app;
    const auto restore = startWithoutPanel(app, "without-panel");
    QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown(noTrayTitle, app.processId()).size(), 1, 20000);

    // The first Nimbrel registers its item again too: wait for the new one's.
    QSignalSpy registered(m_host.get(), &StatusNotifierHost::StatusNotifierItemRegistered);
    QVERIFY(m_host->start());
    const auto itemOfApp = [&] {
        for (const QList<QVariant> &signal : registered) {
            if (ownerPid(signal.first().toString()) == app.processId())
                return signal.first().toString();
        }
        return QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!itemOfApp().isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown(noTrayTitle, app.processId()), QStringList(), 10000);
    QCOMPARE(m_host->openMenu(itemOfApp()).first().label(), "Nimbrel " + QStringLiteral(NIMBREL_VERSION));
    QCOMPARE(app.state(), QProcess::Running);
}

// Without a panel or X tray the window says so; an X tray that starts later gets the icon docked, and the window
// goes by itself.
void TestTrayEndToEnd::waitsInAWindowForAnXTray()
{
    QProcess app;
    const auto restore = startWithoutPanel(app, "without-tray");
    QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown(noTrayTitle, app.processId()).size(), 1, 20000);
    QVERIFY(!X11Windows::dockedIn("trayer"));

    QProcess trayer;
    trayer.start("trayer", {"--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "120", "--height",
                            "28", "--SetDockType", "false"});
    QVERIFY2(trayer.waitForStarted(), qPrintable(trayer.errorString()));
    const auto stopTrayer = qScopeGuard([&trayer] {
        trayer.kill();
        trayer.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(X11Windows::dockedIn("trayer"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown(noTrayTitle, app.processId()), QStringList(), 10000);
    QCOMPARE(app.state(), QProcess::Running);
}

// The command line writes the settings file the running tray reads at its next opening.
void TestTrayEndToEnd::showsAPresetImportedOnTheCommandLine()
{
    QFile file(m_user->folder() + "/imported-presets.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"presets": [{"id": "55555555-5555-4555-8555-555555555555", "name": "From the Shell",
                    "servers": ["8.8.8.8"]}]})");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ReadOther));

    QProcess cli;
    cli.setProcessEnvironment(m_app.processEnvironment());
    const QStringList command = m_user->command(m_binary, {"presets", "import", file.fileName()});
    cli.start(command.first(), command.mid(1));
    QVERIFY(cli.waitForFinished(20000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

    QVERIFY(itemUnder(m_host->openMenu(m_item), "Wired Auto", "    From the Shell").has_value());
    QCOMPARE(m_app.state(), QProcess::Running);
}

// The administrator's files, put in place while the tray runs, count at the next opening: their preset comes first
// and the user's own are not offered, and choosing it writes its servers into the profile.
void TestTrayEndToEnd::appliesAManagedPresetFromThePanel()
{
    const QString presetsPath = m_systemConfig + "/Nimbrel/presets.json";
    const QString policyPath = m_systemConfig + "/Nimbrel/policy.json";
    const auto removeFiles = qScopeGuard([&] {
        QFile::remove(presetsPath);
        QFile::remove(policyPath);
    });
    for (const auto &[path, bytes] : {std::pair{presetsPath, PresetTransfer::document({ManagedFolder::office()})},
                                      std::pair{policyPath, QByteArray(R"({"onlyManagedPresets": true})")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QList<DBusMenuItem> menu = m_host->openMenu(m_item);
    const QStringList labels = labelsOf(menu);
    // The whole label matches.
    const qsizetype title = labels.indexOf(QRegularExpression(QStringLiteral("Wired Auto  \u00b7  .*")));
    QVERIFY2(title >= 0, qPrintable(labels.join(u'|')));
    QCOMPARE(labels.mid(title + 1, 3), (QStringList{"    Office", "    Automatic (DHCP)", QString()}));
    for (const QString own : {"    Cloudflare", "    Quad9 Dual", "    From the Shell"})
        QVERIFY2(!labels.contains(own), qPrintable(own));

    const QString activeBefore = activeConnectionPath();
    QVERIFY(m_host->click(m_item, itemUnder(menu, "Wired Auto", "    Office")->id));
    QTRY_COMPARE_WITH_TIMEOUT(nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}), "10.0.0.53", 10000);
    QCOMPARE(nmcli({"-g", "ipv6.dns", "connection", "show", "Wired Auto"}), QString());
    QCOMPARE(activeConnectionPath(), activeBefore);
    menu = m_host->openMenu(m_item);
    QCOMPARE(itemUnder(menu, "Wired Auto", "    Office")->toggleState(), 1);

    // Back to automatic, which this policy leaves to the user.
    QVERIFY(m_host->click(m_item, itemUnder(menu, "Wired Auto", "    Automatic (DHCP)")->id));
    QTRY_COMPARE_WITH_TIMEOUT(nmcli({"-g", "ipv4.dns", "connection", "show", "Wired Auto"}), QString(), 10000);
}

// polkit authorizes root without asking, so a tray run as root would change DNS with no prompt.
void TestTrayEndToEnd::refusesToRunAsRoot()
{
    if (::geteuid() != 0)
        QSKIP("runs only as root");
    QProcess asRoot;
    asRoot.setProcessEnvironment(m_app.processEnvironment());
    asRoot.start(QStringLiteral(NIMBREL_BINARY), {});
    QVERIFY(asRoot.waitForFinished(10000));
    QCOMPARE(asRoot.exitStatus(), QProcess::NormalExit);
    QCOMPARE(asRoot.exitCode(), 1);
    QVERIFY2(asRoot.readAllStandardError().contains("does not run as root"), "no reason on stderr");
    QCOMPARE(m_app.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestTrayEndToEnd)
#include "tst_TrayEndToEnd.moc"
