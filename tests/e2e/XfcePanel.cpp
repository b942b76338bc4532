/*
 * Runs xfconfd and xfce4-panel as child processes and follows them over the session bus. The
 * constructor just prepares their common environment; start() writes the settings, brings up the
 * daemon and then the panel, while stop() ends the panel and leaves the daemon for the next
 * start(). Both judge the outcome by the watcher's IsStatusNotifierHostRegistered property, which
 * start() waits to see true and stop() to see false.
 */
#include "XfcePanel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <tuple>

namespace nimbrel::test {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// The panel's settings, in the look asked for.
std::expected<QByteArray, QString> panelSettings(XfcePanel::Look look)
{
    QFile file(QStringLiteral(NIMBREL_SOURCE_DIR "/tests/support/xfce4-panel.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(file.fileName() + ": " + file.errorString());
    QByteArray settings = file.readAll();
    // The file holds the dark look. The replacement matches this exact text, so the attributes in
    // the XML must keep their order and spacing.
    if (look == XfcePanel::Look::light)
        settings.replace(R"("dark-mode" type="bool" value="true")", R"("dark-mode" type="bool" value="false")");
    return settings;
}

QVariant watcherProperty(const QString &name)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcherService << name;
    // Asking must not make the bus launch a watcher, or the check in stop() could bring back what
    // it waits to see gone.
    get.setAutoStartService(false);
    const QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    // An invalid QVariant reads as false or as an empty list, so a missing watcher counts as one
    // without a host or items.
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// The processes whose parent is `pid`.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    // Both %1 take the pid, so this lists the children started by the main thread. The kernel
    // separates them with spaces: "12 13 " splits into "12", "13" and an empty piece, which fails
    // the conversion and is skipped.
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &child : file.readAll().split(' ')) {
            bool ok = false;
            const qint64 number = child.trimmed().toLongLong(&ok);
            if (ok)
                children.append(number);
        }
    }
    return children;
}

} // namespace

XfcePanel::XfcePanel(QString dataDirs, Look look) : m_dataDirs(std::move(dataDirs)), m_look(look)
{
    // Starts from the test's own environment, since both programs need its display and session bus
    // address.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_home.path());
    environment.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
    environment.insert("XDG_CACHE_HOME", m_home.path() + "/cache");
    environment.insert("XDG_DATA_DIRS", m_dataDirs);
    // No accessibility bus runs here.
    environment.insert("NO_AT_BRIDGE", "1");
    m_settingsDaemon.setProcessEnvironment(environment);
    m_panel.setProcessEnvironment(environment);
    m_settingsDaemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_panel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

XfcePanel::~XfcePanel()
{
    // The panel goes before the daemon that serves its settings. A destructor cannot report the
    // result, so it is dropped explicitly.
    std::ignore = stop();
    if (m_settingsDaemon.state() != QProcess::NotRunning) {
        m_settingsDaemon.terminate();
        if (!m_settingsDaemon.waitForFinished(5000))
            m_settingsDaemon.kill();
        // Collects the process after a kill; it returns at once if the process has already
        // finished.
        m_settingsDaemon.waitForFinished();
    }
}

std::expected<void, QString> XfcePanel::start()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return std::unexpected(QStringLiteral("no session bus: run under dbus-run-session"));
    // A restart after stop() skips this block and goes on with the daemon that is running and the
    // settings it holds.
    if (m_settingsDaemon.state() == QProcess::NotRunning) {
        const QString channels = m_home.path() + "/config/xfce4/xfconf/xfce-perchannel-xml";
        if (!QDir().mkpath(channels))
            return std::unexpected("could not make " + channels);
        const auto content = panelSettings(m_look);
        if (!content)
            return std::unexpected(content.error());
        QFile settings(channels + "/xfce4-panel.xml");
        if (!settings.open(QIODevice::WriteOnly) || settings.write(*content) < 0)
            return std::unexpected(settings.fileName() + ": " + settings.errorString());
        // Closing flushes the file, which has to be complete before the daemon starts and reads
        // it.
        settings.close();
        m_settingsDaemon.start(QStringLiteral(XFCONFD_BINARY), {});
        if (!m_settingsDaemon.waitForStarted())
            return std::unexpected("xfconfd: " + m_settingsDaemon.errorString());
        // waitForStarted() tells only that the process runs. The panel needs the name on the bus,
        // so it must not start earlier.
        if (!QTest::qWaitFor([bus] { return bus->isServiceRegistered(QStringLiteral("org.xfce.Xfconf")).value(); },
                             10000))
            return std::unexpected(QStringLiteral("xfconfd took no name on the bus"));
    }
    // There is no window manager for the panel to wait for.
    m_panel.start(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
    if (!m_panel.waitForStarted())
        return std::unexpected("xfce4-panel: " + m_panel.errorString());
    // The running panel process is not enough either: its notification area starts separately and
    // registers the host later.
    if (!QTest::qWaitFor([] { return watcherProperty(QStringLiteral("IsStatusNotifierHostRegistered")).toBool(); },
                         15000))
        return std::unexpected(QStringLiteral("xfce4-panel registered no StatusNotifierItem host"));
    return {};
}

bool XfcePanel::stop()
{
    if (m_panel.state() == QProcess::NotRunning)
        return true;
    // The notification area runs in a process of its own that the panel starts; it ends when the panel does.
    const QList<qint64> plugins = childrenOf(m_panel.processId());
    // The children had to be listed before this: once the panel has ended, its /proc entry is gone
    // and they have another parent.
    m_panel.terminate();
    if (!m_panel.waitForFinished(5000))
        m_panel.kill();
    m_panel.waitForFinished();
    for (const qint64 plugin : plugins) {
        // A process that ended but that no one has reaped yet counts as gone.
        const auto gone = [plugin] {
            // The state follows the name in parentheses, as in "123 (name) Z 1", so ") Z " marks a
            // zombie. A file that cannot be opened means that the process no longer exists.
            QFile stat(QStringLiteral("/proc/%1/stat").arg(plugin));
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        };
        if (!QTest::qWaitFor(gone, 5000))
            ::kill(pid_t(plugin), SIGKILL);
    }
    // The bus may notice the end a little later, so the property is polled; no answer counts as no
    // host.
    return QTest::qWaitFor([] { return !watcherProperty(QStringLiteral("IsStatusNotifierHostRegistered")).toBool(); },
                           5000);
}

QStringList XfcePanel::items() const
{
    // Entries are "service/path" or a bare service.
    QStringList services;
    // ":1.42/StatusNotifierItem" becomes ":1.42", and an entry without a slash stays whole, so the
    // results can be passed to ownerPid().
    for (const QString &item : watcherProperty(QStringLiteral("RegisteredStatusNotifierItems")).toStringList())
        services.append(item.section(u'/', 0, 0));
    return services;
}

} // namespace nimbrel::test
