#pragma once

#include <QString>
#include <QStringView>

// How text from outside (names of presets and connections, servers, file names, quoted arguments, error texts of
// other programs) is shown on a terminal: as plain text that can neither steer the terminal nor hide or reorder
// what is around it.
namespace nimbrel::TerminalText {

// The text with every control character written out: backslash as \\, ESC as \e, newline \n, tab \t, carriage
// return \r, other C0 and C1 controls and DEL as \xNN, and invisible or format characters (bidi controls, zero
// width characters, the byte order mark, line and paragraph separators) as \uXXXX (\UXXXXXXXX beyond U+FFFF).
// Letters of every script stay as they are.
QString visible(QStringView text);

} // namespace nimbrel::TerminalText
