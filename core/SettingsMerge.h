#pragma once

#include "core/AppSettings.h"

// Carrying the changes of one copy of the settings over onto a newer one, for a window that edits what it read
// while another program (the command line's import, a second window) writes the file meanwhile.
namespace nimbrel::SettingsMerge {

// The changes that lead from `base` (the settings as they were read) to `mine` (them as edited here), made on top
// of `theirs` (the settings as they are now). A preset is known by its id (and, for an id a hand-edited file holds
// twice, by which of them it is): one deleted here goes, one changed here takes this copy's contents, one added
// here is appended, and one changed here but deleted there comes back at the end, so that nothing typed is lost.
// A move made here puts the presets both copies kept in this copy's order, on the places they have there. The
// shown connections and pending names get the ones added and lose the ones removed here; launch at login is this
// copy's when it changed here. Everything else is theirs.
AppSettings rebasing(const AppSettings &base, const AppSettings &mine, const AppSettings &theirs);

} // namespace nimbrel::SettingsMerge
