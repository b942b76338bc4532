#pragma once

#include <QString>

// How a line's title is written so that it shows exactly as typed. Names come from NetworkManager and the
// settings file, and may hold '&' ("AT&T LAN") or '_' ("HOME_5G"), which menus read as mnemonic markers.
namespace nimbrel::MenuLabel {

// The QAction text for a menu Qt draws: every '&' doubled, so that none becomes an accelerator.
QString forQMenu(const QString &title);

// The text a panel draws for a QAction's text: Qt's access key marker '&' becomes the panel's '_', "&&" one '&',
// and each '_' is doubled, since a panel reads "__" as one '_'. "HOME_5G" goes out as "HOME__5G", "AT&&T LAN" as
// "AT&T LAN", and a panel shows both as typed.
QString forPanel(const QString &text);

} // namespace nimbrel::MenuLabel
