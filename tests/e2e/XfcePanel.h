#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <expected>

namespace nimbrel::test {

// A real Xfce panel (Debian's xfce4-panel) on the test's X server and session bus: one bar along the top of the
// screen holding the notification area (tests/support/xfce4-panel.xml), which is both a StatusNotifierItem host
// and an X system tray. Its settings come from xfconfd, started here on a folder of this object's own, so that no one's
// settings are read and nothing is started behind the test's back. Runs without a window manager or a session
// manager; every process it starts ends with it.
class XfcePanel
{
public:
    enum class Look { dark, light };

    // `dataDirs` is the panel's XDG_DATA_DIRS: where it finds the icon theme of the items it shows.
    explicit XfcePanel(QString dataDirs, Look look = Look::dark);
    ~XfcePanel();
    XfcePanel(const XfcePanel &) = delete;
    XfcePanel &operator=(const XfcePanel &) = delete;

    // Starts the settings daemon when it is not running, then the panel, and waits until the panel says a host is
    // registered.
    std::expected<void, QString> start();
    // Ends the panel as a crash or a logout does, with its plugin's process; the settings daemon stays. False when
    // the bus still says a host is registered 5 s later.
    [[nodiscard]] bool stop();

    // The items that registered with the panel, each as the bus name of its owner.
    QStringList items() const;

private:
    QString m_dataDirs;
    Look m_look;
    QTemporaryDir m_home;
    QProcess m_settingsDaemon;
    QProcess m_panel;
};

} // namespace nimbrel::test
