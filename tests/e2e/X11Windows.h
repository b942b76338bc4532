#pragma once

#include <QString>
#include <QStringList>

namespace nimbrel::test {

// What the X server shows, asked with xdotool and xwininfo as a person's tools would see it.
namespace X11Windows {

// The visible windows whose title matches the pattern; with a process id, only that process's.
QStringList shown(const QString &title, qint64 pid = 0);

// Whether the window of an X tray whose class is `trayClass` ("trayer", "Xfce4-panel") holds a window of
// Nimbrel, docked into it as its icon.
bool dockedIn(const QString &trayClass);

} // namespace X11Windows

} // namespace nimbrel::test
