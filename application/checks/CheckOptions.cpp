#include "application/checks/CheckOptions.h"

namespace nimbrel {

namespace {

const QString afterSwitchKey = QStringLiteral("checks/afterSwitch");
const QString queryNameKey = QStringLiteral("checks/queryName");
const QString timeoutKey = QStringLiteral("checks/timeoutMs");
const QString notificationsKey = QStringLiteral("checks/notifications");

} // namespace

bool CheckOptions::checksAfterSwitch() const
{
    return m_settings.value(afterSwitchKey, true).toBool();
}

QString CheckOptions::queryName() const
{
    const QString name = m_settings.value(queryNameKey).toString().trimmed();
    return name.isEmpty() ? QString::fromLatin1(defaultQueryName) : name;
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
    return m_settings.value(notificationsKey, true).toBool();
}

void CheckOptions::setShowsNotifications(bool shown)
{
    m_settings.setValue(notificationsKey, shown);
}

} // namespace nimbrel
