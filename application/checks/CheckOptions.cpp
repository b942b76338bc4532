#include "application/checks/CheckOptions.h"

#include "core/GeneralOption.h"
#include "core/SpeedTestRules.h"
#include "core/StoredOptions.h"

namespace nimbrel {

bool CheckOptions::checksAfterSwitch() const
{
    return m_storedOptions.value(StoredOptions::checksAfterSwitch.key, StoredOptions::checksAfterSwitch.byDefault)
        .toBool();
}

QString CheckOptions::queryName() const
{
    // A name no server could look up would make every server look silent: such a setting is passed over.
    const std::optional<QString> name =
        SpeedTestRules::checkedDomain(m_storedOptions.value(StoredOptions::checkQueryName.key).toString());
    return name ? *name : QString(StoredOptions::checkQueryName.byDefault);
}

std::chrono::milliseconds CheckOptions::timeout() const
{
    bool number = false;
    const qint64 milliseconds = m_storedOptions.value(StoredOptions::checkTimeout.key).toLongLong(&number);
    if (!number || milliseconds < StoredOptions::shortestCheckTimeout.count() ||
        milliseconds > StoredOptions::longestCheckTimeout.count())
        return StoredOptions::checkTimeout.byDefault;
    return std::chrono::milliseconds(milliseconds);
}

bool CheckOptions::showsNotifications() const
{
    return GeneralOption::isOn(m_storedOptions, StoredOptions::showsNotifications);
}

void CheckOptions::setShowsNotifications(bool shown)
{
    m_storedOptions.setValue(StoredOptions::showsNotifications.key, shown);
}

bool CheckOptions::switchesExclusively() const
{
    return GeneralOption::isOn(m_storedOptions, StoredOptions::switchesExclusively);
}

void CheckOptions::setSwitchesExclusively(bool exclusive)
{
    m_storedOptions.setValue(StoredOptions::switchesExclusively.key, exclusive);
}

} // namespace nimbrel
