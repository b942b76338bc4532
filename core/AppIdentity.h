#pragma once

#include <QLatin1String>

// Who Nimbrel is to the desktop: the names its files, its desktop entry, its icon and its lock are found under.
// Each is written here once; both programs take them from here.
namespace nimbrel::AppIdentity {

// The product's name: Qt's organisation and application name, and the folder of the user's files
// (~/.config/Nimbrel) and of an administrator's (/etc/xdg/Nimbrel).
inline constexpr QLatin1String name("Nimbrel");
// The reverse-domain id: the desktop entry, the icon, the AppStream component, the name of Qt's settings file in
// that folder (org.nimbrel.Nimbrel.conf) and of the one-instance lock.
inline constexpr QLatin1String id("org.nimbrel.Nimbrel");

} // namespace nimbrel::AppIdentity
