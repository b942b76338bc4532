#pragma once

#include <QIcon>

// The tray icon. Panels that draw StatusNotifierItems read its name and take the symbolic icon from the
// icon theme (hicolor, where the package installs it), tinted to suit the panel; the picture itself, for
// trays that draw what they are given, is a light globe with a dark outline that shows on light and dark
// panels alike.
namespace nimbrel::TrayIcon {

// The name the package installs the symbolic icon under.
inline constexpr auto themeName = "org.nimbrel.Nimbrel-symbolic";

// Named after the theme icon when the icon theme has it, else nameless; drawn from the two-tone picture,
// else the theme's globe.
QIcon make();

} // namespace nimbrel::TrayIcon
