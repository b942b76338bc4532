#pragma once

#include <QString>

// How a line's title is written so that it shows exactly as typed. Names come from NetworkManager and the
// settings file, and may hold '&' ("AT&T LAN") or '_' ("HOME_5G"), which menus read as mnemonic markers.
namespace nimbrel::MenuText {

// The QAction text for a menu Qt draws: every '&' doubled, so that none becomes an accelerator.
QString forQMenu(const QString &title);

// The text handed to Qt's D-Bus menu export. Qt turns the first '&' of it into dbusmenu's mnemonic marker '_'
// and leaves the rest alone; dbusmenu reads "__" as one '_'. So '_' is doubled and '&' too: "HOME_5G" goes out
// as "HOME__5G", "AT&T LAN" as "AT_&T LAN", and a panel shows both as typed.
QString forDBusMenu(const QString &title);

} // namespace nimbrel::MenuText
