#pragma once

#include <QSettings>
#include <QString>
#include <chrono>

namespace nimbrel {

// The settings of the checks after a switch, kept in the application's QSettings (not in settings.json):
//   checks/afterSwitch    whether a switch is followed by the checks at all (default true); off, no DNS query is sent
//   checks/queryName      the name each new server is asked for (default "example.com")
//   checks/timeoutMs      how long a server may take to answer, and the system to take the servers up (default 2000)
//   checks/notifications  whether each change ends with a desktop notification (default true; the General tab)
// and of the switch itself:
//   switch/onlyChosenServers  whether a switch in the menu sends every lookup to the chosen servers, the other
//                             connections' servers being asked no more (default false; the General tab)
// The General tab's two are read through GeneralOption::value: an administrator's lock holds for them.
class CheckOptions
{
public:
    static constexpr char defaultQueryName[] = "example.com";
    static constexpr std::chrono::milliseconds defaultTimeout{2000};

    explicit CheckOptions(QSettings &settings) : m_settings(settings) {}

    bool checksAfterSwitch() const;
    // A blank name is the default one.
    QString queryName() const;
    // Within 100 ms and 10 s; anything else, or no number, is the default.
    std::chrono::milliseconds timeout() const;
    bool showsNotifications() const;
    void setShowsNotifications(bool shown);
    bool switchesExclusively() const;
    void setSwitchesExclusively(bool exclusive);

private:
    QSettings &m_settings;
};

} // namespace nimbrel
