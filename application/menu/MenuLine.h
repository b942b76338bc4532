#pragma once

#include "application/menu/PresetSelection.h"

#include <QList>
#include <QString>
#include <optional>

namespace nimbrel {

// One line of the status menu, as plain data: the menu adapter renders it and tests read it.
struct MenuLine
{
    // A note is a disabled line that says why the line above it cannot be chosen.
    enum class Kind { header, separator, item, note };
    enum class State { off, on, mixed };
    // What choosing the line does.
    enum class Action { none, selectPreset, checkForUpdates, openSettings, quit };

    Kind kind = Kind::item;
    QString title;
    QString detail; // the header's version text
    bool enabled = false;
    State state = State::off;
    Action action = Action::none;
    QString shortcut; // in QKeySequence's portable form, e.g. "Ctrl+Q"; empty for none
    std::optional<PresetSelection> selection;
    QList<MenuLine> children; // the lines of the submenu this line opens; empty for none
    // The preset line of the preset the connection uses, as the tooltip and the checks name it: the title names it
    // once the choices are out of sight in a submenu.
    bool inUse = false;

    bool operator==(const MenuLine &) const = default;
};

} // namespace nimbrel
