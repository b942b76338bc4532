#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace nimbrel {

// One item of a menu that a panel draws for a tray icon (on Linux: carried by the D-Bus menu protocol).
struct PanelMenuEntry
{
    enum class Toggle { none, checkmark, radio };

    int id = 0; // unique in the menu; the menu itself is 0
    bool separator = false;
    QString label; // "__" is one '_', a single '_' marks the access key
    bool enabled = true;
    bool visible = true;
    Toggle toggle = Toggle::none;
    bool checked = false;
    QByteArray iconPng; // none when empty
    // Each key of the shortcut: its modifiers ("Control", "Alt", "Shift", "Super") and then the key itself.
    QList<QStringList> shortcut;
    bool submenu = false; // opens the children as a submenu
    QList<PanelMenuEntry> children;

    bool operator==(const PanelMenuEntry &other) const;
};

} // namespace nimbrel
