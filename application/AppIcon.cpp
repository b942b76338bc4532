#include "application/AppIcon.h"

namespace nimbrel::AppIcon {

QIcon icon()
{
    return QIcon::fromTheme(QStringLiteral("org.nimbrel.Nimbrel"),
                            QIcon(QStringLiteral(":/icons/org.nimbrel.Nimbrel.svg")));
}

} // namespace nimbrel::AppIcon
