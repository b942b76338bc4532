/*
 * Looks the icon up by the application's id, with a built-in SVG as fallback.
 */
#include "application/tray/AppIcon.h"

#include "core/AppIdentity.h"

namespace nimbrel::AppIcon {

QIcon icon()
{
    return QIcon::fromTheme(AppIdentity::id, QIcon(QStringLiteral(":/icons/org.nimbrel.Nimbrel.svg")));
}

} // namespace nimbrel::AppIcon
