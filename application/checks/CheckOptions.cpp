#include "application/checks/CheckOptions.h"

#include "core/GeneralOption.h"
#include "core/SpeedTestRules.h"

namespace nimbrel {

namespace {

const QString afterSwitchKey = QStringLiteral("checks/afterSwitch");
const QString queryNameKey = QStringLiteral("checks/queryName");
const QString timeoutKey = QStringLiteral("checks/timeoutMs");
const QString notificationsKey = QStringLiteral("checks/notifications");
const QString exclusiveKey = QStringLiteral("switch/onlyChosenServers");

} // namespace

bool CheckOptions::checksAfterSwitch() const
{
    return m_settings.value(afterSwitchKey, true).toBool();
}

QString CheckOptions::queryName() const
{
    // A name no server could look up would make every server look silent: such a setting is passed over.
    const std::optional<QString> name = SpeedTestRules::checkedDomain(m_settings.value(queryNameKey).toString());
    return name ? *name : QString::fromLatin1(defaultQueryName);
}

std::chrono::milliseconds CheckOptions::timeout() const
{
    bool number = false;
    const qint64 milliseconds = m_settings.value(timeoutKey).toLongLong(&number);
    if (!number || milliseconds < 100 || milliseconds > 10000)
        return defaultTimeout;
    return std::chrono::milliseconds(milliseconds);
}

bool CheckOptions::showsNotifications() const
{
    return GeneralOption::value(m_settings, QStringLiteral("showNotifications"), notificationsKey, true).toBool();
}

void CheckOptions::setShowsNotifications(bool shown)
{
    m_settings.setValue(notificationsKey, shown);
}

bool CheckOptions::switchesExclusively() const
{
    return GeneralOption::value(m_settings, QStringLiteral("switchesExclusively"), exclusiveKey, false).toBool();
}

void CheckOptions::setSwitchesExclusively(bool exclusive)
{
    m_settings.setValue(exclusiveKey, exclusive);
}

} // namespace nimbrel
