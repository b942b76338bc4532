#include "application/shared/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace nimbrel::Translations {

namespace {

// Loads name_<language>.qm for the first of the locale's languages that has one, and installs it.
QTranslator *installed(const QLocale &locale, const QString &name, const QString &directory)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), directory) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace

QString directory(const QString &relativePath)
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(relativePath));
}

bool install(const QLocale &locale, const QString &directory)
{
    const QTranslator *own = installed(locale, QStringLiteral("nimbrel"), directory);
    if (!own)
        return false;
    // Qt's texts in the language Nimbrel's came in, not in one Nimbrel lacks: no dialog mixes two languages.
    installed(QLocale(own->language()), QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return true;
}

} // namespace nimbrel::Translations
