#pragma once

#include <QIcon>

// The application's own picture, for every window's title bar and the task switcher: the icon theme's, where the
// package installed it there, else the copy inside the binary.
namespace nimbrel::AppIcon {

QIcon icon();

} // namespace nimbrel::AppIcon
