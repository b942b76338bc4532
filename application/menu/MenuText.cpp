/*
 * Doubles the characters menus read as markers; the D-Bus form builds on the Qt form.
 */
#include "application/menu/MenuText.h"

namespace nimbrel::MenuText {

QString forQMenu(const QString &title)
{
    return QString(title).replace(u'&', QStringLiteral("&&"));
}

QString forDBusMenu(const QString &title)
{
    return forQMenu(title).replace(u'_', QStringLiteral("__"));
}

} // namespace nimbrel::MenuText
