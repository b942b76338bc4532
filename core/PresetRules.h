#pragma once

#include <QStringList>
#include <QStringView>

// The limits every preset keeps wherever it is made: typed in the settings window or imported from a file. A
// preset lists few enough servers that the checks after a switch and the speed test stay short, and a name fills
// a menu line many times over. A settings file that breaks them is still read as it is; these rules decide what
// may be typed or imported.
namespace nimbrel::PresetRules {

// The most servers one preset may list.
inline constexpr qsizetype maxServers = 16;
// The longest name, in characters (Unicode code points, so that a name of emoji counts as a person would).
inline constexpr qsizetype maxNameLength = 200;

bool hasTooManyServers(const QStringList &servers);
bool isNameTooLong(QStringView name);

} // namespace nimbrel::PresetRules
