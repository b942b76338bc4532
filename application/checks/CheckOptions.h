#pragma once

#include <QSettings>
#include <QString>
#include <chrono>

namespace nimbrel {

// The options of the checks after a switch and of the switch itself, kept in the application's stored options (not
// in settings.json; core/StoredOptions.h names each with its default). The General tab's two are read through
// GeneralOption::isOn: an administrator's lock holds for them.
class CheckOptions
{
public:
    explicit CheckOptions(QSettings &storedOptions) : m_storedOptions(storedOptions) {}

    bool checksAfterSwitch() const;
    // A blank name is the default one.
    QString queryName() const;
    // Within the shortest and the longest check timeout; anything else, or no number, is the default.
    std::chrono::milliseconds timeout() const;
    bool showsNotifications() const;
    void setShowsNotifications(bool shown);
    bool switchesExclusively() const;
    void setSwitchesExclusively(bool exclusive);

private:
    QSettings &m_storedOptions;
};

} // namespace nimbrel
