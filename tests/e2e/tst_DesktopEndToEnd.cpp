#include "StatusNotifierHost.h"
#include "X11Windows.h"
#include "XfcePanel.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/Sandbox.h"
#include "tests/support/StagedNimbrel.h"
#include "tests/support/UnprivilegedUser.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

using namespace nimbrel::test;

namespace {

const QStringList presetServers{"10.87.2.10", "fd00:1::1"};
const QString presetName = QStringLiteral("Sandbox DNS");
const QString switched = QStringLiteral("Wired Auto");
const QString noTrayTitle = QStringLiteral("No System Tray$");

const QString notifications = QStringLiteral("org.freedesktop.Notifications");
const QString dunstInterface = QStringLiteral("org.dunstproject.cmd0");

QDBusMessage callDunst(const QString &method)
{
    return QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(notifications, QStringLiteral("/org/freedesktop/Notifications"), dunstInterface,
                                       method),
        QDBus::Block, 5000);
}

// The summaries of the notifications dunst has shown and that were closed since, newest first.
QStringList shownSummaries()
{
    callDunst(QStringLiteral("NotificationCloseAll"));
    const QDBusMessage reply = callDunst(QStringLiteral("NotificationListHistory"));
    QStringList summaries;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return summaries;
    const QDBusArgument history = reply.arguments().first().value<QDBusArgument>();
    history.beginArray();
    while (!history.atEnd()) {
        QVariantMap entry;
        history >> entry;
        // Each field travels as a dictionary with its value under "data".
        QVariant summary = entry.value(QStringLiteral("summary"));
        if (summary.canConvert<QDBusArgument>()) {
            QVariantMap field;
            summary.value<QDBusArgument>() >> field;
            summary = field.value(QStringLiteral("data"));
        }
        summaries.append(summary.toString());
    }
    history.endArray();
    return summaries;
}

} // namespace

// Nimbrel on a desktop made of Debian's own programs: xfce4-panel's notification area as the StatusNotifierItem
// host and X tray, dunst showing the notifications, trayer as the plain X tray that may take the panel's place. All
// run on the test's X server and session bus, inside the sandbox's network namespace, where the checks after a
// switch reach the preset's servers (a DNS responder); Nimbrel runs as an unprivileged user.
class TestDesktopEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void switchesFromThePanelAndNotifies();
    void showsTheWindowWhileThePanelIsGone();
    void movesIntoAnXTrayThatReplacesThePanel();

private:
    std::optional<Sandbox> m_sandbox;
    std::optional<UnprivilegedUser> m_user;
    std::unique_ptr<DnsResponder> m_responder;
    std::unique_ptr<XfcePanel> m_panel;
    QProcess m_dunst;
    QProcess m_tray;
    // Reads and clicks menus over com.canonical.dbusmenu as the panel does; it does not play the watcher here.
    std::unique_ptr<StatusNotifierHost> m_menus;

    QString nmcli(const QStringList &arguments)
    {
        const auto output = m_sandbox->nmcli(arguments);
        return output ? *output : QStringLiteral("nmcli failed: ") + output.error();
    }
    // Nimbrel's item among those registered with the panel; empty while it has none.
    QString item() const
    {
        for (const QString &service : m_panel->items()) {
            if (ownerPid(service) == m_tray.processId())
                return service;
        }
        return {};
    }
    // Clicks the entry of the switched connection's section that reads `label`.
    void choose(const QString &label)
    {
        std::optional<int> id;
        bool under = false;
        for (const DBusMenuItem &entry : m_menus->openMenu(item())) {
            if (entry.label().startsWith(switched + QStringLiteral("  \u00b7  ")))
                under = true;
            else if (entry.properties.value("type").toString() == QLatin1StringView("separator"))
                under = false;
            else if (under && entry.label() == label)
                id = entry.id;
        }
        QVERIFY2(id, qPrintable("the menu has no " + label + " under " + switched));
        QVERIFY(m_menus->click(item(), *id));
    }
};

void TestDesktopEndToEnd::initTestCase()
{
    const auto inside = insideSandboxNetwork();
    QVERIFY2(inside, inside ? "" : qPrintable(inside.error()));
    auto sandbox = Sandbox::attach();
    QVERIFY2(sandbox, sandbox ? "" : qPrintable(sandbox.error()));
    m_sandbox = *sandbox;
    const auto reset = m_sandbox->run({"reset"});
    QVERIFY2(reset, reset ? "" : qPrintable(reset.error()));
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run under xvfb-run: the desktop needs an X server");
    auto responder = DnsResponder::start(presetServers);
    QVERIFY2(responder, responder ? "" : qPrintable(responder.error()));
    m_responder = std::move(*responder);

    auto user = UnprivilegedUser::prepare();
    QVERIFY2(user, user ? "" : qPrintable(user.error()));
    m_user = *user;
    const auto staged = StagedNimbrel::prepare(*m_user, QStringLiteral(NIMBREL_BINARY),
                                               QStringLiteral(NIMBREL_TRAY_BINARY), QStringLiteral(NIMBREL_BUILD_DIR));
    QVERIFY2(staged, staged ? "" : qPrintable(staged.error()));
    const QString uuid = nmcli({"-g", "connection.uuid", "connection", "show", switched});
    QFile settings(staged->home + "/config/Nimbrel/settings.json");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral(R"({"version": 2, "presets": [
        {"id": "6A1F0C1E-5D2B-4C55-9E61-0B7B3C7F1A01", "name": "%1", "servers": ["%2", "%3"]}],
        "visibleServices": ["%4"]})")
                       .arg(presetName, presetServers.at(0), presetServers.at(1), uuid)
                       .toUtf8());
    settings.close();
    QVERIFY(m_user->give(settings.fileName()));
    // The check after a switch asks for a name of its own, which the responder answers.
    QFile options(staged->home + "/config/Nimbrel/org.nimbrel.Nimbrel.conf");
    QVERIFY(options.open(QIODevice::WriteOnly));
    options.write("[checks]\nafterSwitch=true\nqueryName=missing.nimbrel.test\n");
    options.close();
    QVERIFY(m_user->give(options.fileName()));
    // The other connection asks no server of its own, so that the preset's take every lookup after the switch:
    // the check then ends in a plain notification, without an offer whose dismissal would raise an alert.
    nmcli({"connection", "modify", "Wired Manual", "ipv4.dns", "", "ipv6.dns", ""});
    QCOMPARE(nmcli({"device", "reapply", "veth0"}), "Connection successfully reapplied to device 'veth0'.");
    // The symbolic icon where the package installs it, which the panel looks up by the item's icon name.
    const auto iconFolder = m_user->ownedFolder("home/share/icons/hicolor/symbolic/apps");
    QVERIFY2(iconFolder, iconFolder ? "" : qPrintable(iconFolder.error()));
    const QString icon = *iconFolder + "/org.nimbrel.Nimbrel-symbolic.svg";
    QVERIFY(QFile::copy(QStringLiteral(NIMBREL_SOURCE_DIR "/packaging/org.nimbrel.Nimbrel-symbolic.svg"), icon));
    QVERIFY(m_user->give(icon));
    const QString dataDirs = staged->home + "/share:/usr/local/share:/usr/share";

    m_dunst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_dunst.start(QStringLiteral("dunst"), {});
    QVERIFY2(m_dunst.waitForStarted(), qPrintable(m_dunst.errorString()));
    QVERIFY2(QTest::qWaitFor([] { return ownerPid(notifications) > 0; }, 10000), "dunst took no name on the bus");
    QCOMPARE(ownerPid(notifications), m_dunst.processId());

    m_panel = std::make_unique<XfcePanel>(dataDirs);
    const auto started = m_panel->start();
    QVERIFY2(started, started ? "" : qPrintable(started.error()));
    m_menus = std::make_unique<StatusNotifierHost>(QDBusConnection::sessionBus());

    QProcessEnvironment environment = staged->environment();
    environment.insert("XDG_DATA_DIRS", dataDirs);
    m_tray.setProcessEnvironment(environment);
    m_tray.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList command = m_user->command(staged->binary);
    m_tray.start(command.first(), command.mid(1));
    QVERIFY2(m_tray.waitForStarted(), qPrintable(m_tray.errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(!item().isEmpty(), "Nimbrel registered no item with xfce4-panel", 20000);
}

void TestDesktopEndToEnd::cleanupTestCase()
{
    for (QProcess *process : {&m_tray, &m_dunst}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished();
    }
    m_panel.reset();
    m_responder.reset();
    if (m_sandbox)
        QVERIFY(m_sandbox->run({"reset"}));
}

// A preset chosen in the panel's menu changes the connection, and the check that follows reports in dunst.
void TestDesktopEndToEnd::switchesFromThePanelAndNotifies()
{
    choose("    " + presetName);
    QTRY_COMPARE_WITH_TIMEOUT(nmcli({"-g", "ipv4.dns", "connection", "show", switched}), presetServers.first(), 10000);
    const QString summary = switched + " now uses " + presetName;
    QTRY_VERIFY_WITH_TIMEOUT(shownSummaries().contains(summary), 20000);

    choose("    Automatic (DHCP)");
    QTRY_COMPARE_WITH_TIMEOUT(nmcli({"-g", "ipv4.dns", "connection", "show", switched}), QString(), 10000);
}

// The panel that goes leaves the window that says so; the panel that comes back takes the icon again.
void TestDesktopEndToEnd::showsTheWindowWhileThePanelIsGone()
{
    QVERIFY(m_panel->stop());
    QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown(noTrayTitle, m_tray.processId()).size(), 1, 15000);

    const auto started = m_panel->start();
    QVERIFY2(started, started ? "" : qPrintable(started.error()));
    QTRY_VERIFY2_WITH_TIMEOUT(!item().isEmpty(), "Nimbrel registered no item with the panel that came back", 15000);
    QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown(noTrayTitle, m_tray.processId()), QStringList(), 10000);
    QCOMPARE(m_menus->openMenu(item()).first().label(), "Nimbrel " + QStringLiteral(NIMBREL_VERSION));
}

// Qt exported the icon as a StatusNotifierItem; a plain X tray that takes the panel's place cannot show that, so
// Nimbrel starts anew in the same process and docks its icon there.
void TestDesktopEndToEnd::movesIntoAnXTrayThatReplacesThePanel()
{
    const qint64 pid = m_tray.processId();
    QVERIFY(m_panel->stop());
    QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown(noTrayTitle, pid).size(), 1, 15000);

    QProcess trayer;
    trayer.start("trayer", {"--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "120", "--height",
                            "28", "--SetDockType", "false"});
    QVERIFY2(trayer.waitForStarted(), qPrintable(trayer.errorString()));
    const auto stopTrayer = qScopeGuard([this, &trayer] {
        trayer.kill();
        trayer.waitForFinished();
        QVERIFY(m_panel->start());
    });
    QTRY_VERIFY_WITH_TIMEOUT(X11Windows::dockedIn("trayer"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(X11Windows::shown(noTrayTitle, pid), QStringList(), 10000);
    QCOMPARE(m_tray.state(), QProcess::Running);
    QCOMPARE(m_tray.processId(), pid);
}

QTEST_GUILESS_MAIN(TestDesktopEndToEnd)
#include "tst_DesktopEndToEnd.moc"
