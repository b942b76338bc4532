#include "application/menu/MenuLayout.h"

#include <QCoreApplication>

namespace nimbrel::MenuLayout {

namespace {

const QString indent = QStringLiteral("    ");

bool isSelection(const MenuLine &line)
{
    return line.kind == MenuLine::Kind::item && line.action == MenuLine::Action::selectPreset;
}

// A line of a connection's block of choices: a choice, or the note under one.
bool isChoiceOrNote(const MenuLine &line)
{
    return isSelection(line) || line.kind == MenuLine::Kind::note;
}

// The preset a connection uses, as its title says it once the choices are in a submenu: "Cloudflare", or
// "Cloudflare (partly)" when it uses some of its servers; empty when it uses none, automatic DNS or a preset
// without a name.
QString presetInUse(const QList<MenuLine> &choices)
{
    for (const MenuLine &choice : choices) {
        if (!choice.inUse || choice.title.trimmed().isEmpty())
            continue;
        return choice.state == MenuLine::State::mixed
                   ? QCoreApplication::translate("nimbrel::MenuLayout", "%1 (partly)").arg(choice.title)
                   : choice.title;
    }
    return {};
}

} // namespace

int flatHeight(const QList<MenuLine> &lines, const LineHeights &heights)
{
    int total = heights.frame;
    for (const MenuLine &line : lines) {
        switch (line.kind) {
        case MenuLine::Kind::header:
            total += heights.header;
            break;
        case MenuLine::Kind::separator:
            total += heights.separator;
            break;
        case MenuLine::Kind::item:
        case MenuLine::Kind::note:
            total += heights.item;
            break;
        }
    }
    return total;
}

Layout choose(const QList<MenuLine> &lines, const LineHeights &heights, int availableHeight)
{
    return flatHeight(lines, heights) <= availableHeight ? Layout::flat : Layout::submenus;
}

QList<MenuLine> withSubmenus(const QList<MenuLine> &lines)
{
    QList<MenuLine> nested;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        MenuLine line = lines.at(i);
        const bool opensPresets = !isChoiceOrNote(line) && i + 1 < lines.size() && isSelection(lines.at(i + 1));
        if (opensPresets) {
            line.enabled = true;
            while (i + 1 < lines.size() && isChoiceOrNote(lines.at(i + 1))) {
                MenuLine child = lines.at(++i);
                if (child.title.startsWith(indent))
                    child.title.remove(0, indent.size());
                line.children.append(child);
            }
            // The marks are out of sight in the submenu: the title names the preset they mark.
            if (const QString preset = presetInUse(line.children); !preset.isEmpty())
                line.title += QStringLiteral("  \u00b7  ") + preset;
        }
        nested.append(line);
    }
    return nested;
}

} // namespace nimbrel::MenuLayout
