#pragma once

#include <QLocale>
#include <QString>

// Nimbrel speaks the language of the user's locale when it has a translation for it: its own texts from
// nimbrel_<language>.qm, and the texts Qt draws itself (standard buttons, file dialogs, key names) from Qt's
// qtbase_<language>.qm of the same language. Without one of its own it stays English throughout.
namespace nimbrel::Translations {

// Where Nimbrel's .qm files are: share/nimbrel/translations, reached from the running executable's folder by
// `relativePath`. Each executable knows that path for the installed layout (/usr/bin/nimbrel reads
// /usr/share/nimbrel/translations), and the build tree keeps the same layout.
QString directory(const QString &relativePath);

// Installs into the running application the translations for the locale's languages, in the locale's order of
// preference: Nimbrel's own from `directory`, then Qt's for the language found. Returns whether Nimbrel's own was
// found. Needs a QCoreApplication, which owns the translators from then on.
bool install(const QLocale &locale, const QString &directory);

} // namespace nimbrel::Translations
