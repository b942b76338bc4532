#pragma once

#include "core/LoginItem.h"

#include <QCoreApplication>
#include <QString>

namespace nimbrel {

// Launch at login the freedesktop way: a desktop entry in the user's autostart folder that runs this
// executable. Registering replaces the entry atomically; unregistering deletes it.
class XdgAutostartLoginItem final : public LoginItem
{
    Q_DECLARE_TR_FUNCTIONS(nimbrel::XdgAutostartLoginItem)

public:
    static constexpr char entryName[] = "org.nimbrel.Nimbrel.desktop";

    XdgAutostartLoginItem(QString autostartDirectory, QString executablePath);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is unset.
    static QString defaultDirectory();

    std::expected<void, QString> registerItem() override;
    std::expected<void, QString> unregisterItem() override;

    QString entryPath() const;
    // The entry's text for an executable: Exec quoted and escaped so that any path survives.
    static QByteArray desktopEntry(const QString &executablePath);

private:
    QString m_directory;
    QString m_executablePath;
};

} // namespace nimbrel
