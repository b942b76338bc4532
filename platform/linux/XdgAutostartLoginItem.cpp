#include "platform/linux/XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <filesystem>

namespace nimbrel {

namespace {

// One argument of an Exec line: in double quotes, with the four characters that stay special inside
// quotes escaped, and literal percent signs doubled so that they are not read as field codes.
QString quotedArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

// A value of type string: backslashes and control characters escaped, so that the value stays on one line.
QString escapedValue(const QString &value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString autostartDirectory, QString executablePath)
    : m_directory(std::move(autostartDirectory)), m_executablePath(std::move(executablePath))
{}

QString XdgAutostartLoginItem::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString XdgAutostartLoginItem::entryPath() const
{
    return QDir(m_directory).filePath(QString::fromLatin1(entryName));
}

QByteArray XdgAutostartLoginItem::desktopEntry(const QString &executablePath)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Nimbrel\n"
                                        "Comment=Switch the DNS servers of your network connections between presets\n"
                                        "Exec=%1\n"
                                        "Icon=org.nimbrel.Nimbrel\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(escapedValue(quotedArgument(executablePath)));
    return text.toUtf8();
}

std::expected<void, QString> XdgAutostartLoginItem::registerItem()
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(m_directory).toStdString(), error);
    if (error) {
        return std::unexpected(
            tr("The folder %1 could not be created: %2.").arg(m_directory, QString::fromLocal8Bit(error.message())));
    }

    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(tr("%1 could not be written: %2.").arg(entryPath(), file.errorString()));
    file.write(desktopEntry(m_executablePath));
    if (!file.commit())
        return std::unexpected(tr("%1 could not be written: %2.").arg(entryPath(), file.errorString()));
    return {};
}

std::expected<void, QString> XdgAutostartLoginItem::unregisterItem()
{
    std::error_code error;
    const std::filesystem::path path = QFile::encodeName(entryPath()).toStdString();
    // Not there (also when the folder is missing or is not a folder) is what was asked for.
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    if (!error)
        std::filesystem::remove(path, error);
    if (error) {
        return std::unexpected(
            tr("%1 could not be removed: %2.").arg(entryPath(), QString::fromLocal8Bit(error.message())));
    }
    return {};
}

} // namespace nimbrel
