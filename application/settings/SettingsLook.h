#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QStringList>

class QLabel;
class QPalette;
class QWidget;

// The shared look of the settings window: bordered fields, caption lines, dividers and icons.
namespace nimbrel::SettingsLook {

// Corner radius of every bordered field (the connections list, each servers editor).
inline constexpr qreal fieldCornerRadius = 6.0;

// The border of those fields: the palette's separator tone.
QColor fieldBorder(const QPalette &palette);

// A smaller font for captions, error lines and the last-check line.
QFont captionFont(const QFont &base);

// The theme's red for text that says something failed: darker on light themes, lighter on dark ones.
QColor errorText(const QPalette &palette);

// A caption line in the theme's red, wrapped; starts hidden.
void makeErrorLine(QLabel &label);
// A caption line in the secondary text colour.
void makeSecondaryLine(QLabel &label);

// A horizontal rule with this much space above and below it.
QWidget *divider(int padding, QWidget *parent = nullptr);

// The first of the theme's icons that exists, else the packaged picture (":/icons/settings/<name>.svg")
// drawn in the palette's text colour, so that it reads on light and dark themes alike.
QIcon icon(const QStringList &themeNames, const QString &packagedName, const QPalette &palette);

} // namespace nimbrel::SettingsLook
