#pragma once

#include "application/menu/MenuLine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nimbrel::test {

// The lines' titles, in their order; a separator's is empty.
inline QStringList titles(const QList<MenuLine> &lines)
{
    QStringList titles;
    for (const MenuLine &line : lines)
        titles.append(line.title);
    return titles;
}

// What choosing a preset's line under a connection's title line selects, as the menu describes its lines; none
// when the connection shows no such line.
inline std::optional<PresetSelection> presetLineUnder(const QList<MenuLine> &lines, const QString &service,
                                                      const QString &preset)
{
    bool under = false;
    for (const MenuLine &line : lines) {
        if (line.kind == MenuLine::Kind::separator)
            under = false;
        else if (line.title.startsWith(service + QStringLiteral("  \u00b7  ")))
            under = true;
        else if (under && line.title == QStringLiteral("    ") + preset)
            return line.selection;
    }
    return std::nullopt;
}

} // namespace nimbrel::test
