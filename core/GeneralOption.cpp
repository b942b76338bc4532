/*
 * Reads one option, choosing between Qt's usual lookup and the system-wide files alone by whether
 * the option is locked.
 */
#include "core/GeneralOption.h"

#include "core/ManagedConfiguration.h"

namespace nimbrel::GeneralOption {

bool isOn(const QSettings &storedOptions, const StoredOptions::Option<bool> &option)
{
    const QString key = option.key;
    if (!ManagedConfiguration::read(ManagedConfiguration::systemFolders()).lockedOptions.contains(option.lockName))
        return storedOptions.value(key, option.byDefault).toBool();
    // Settings opened by file name have no organization name, so there is no system scope to look
    // in and a locked option takes its default.
    if (storedOptions.organizationName().isEmpty())
        return option.byDefault;
    // The system-wide files alone, as Qt finds them for the user's.
    const QSettings system(storedOptions.format(), QSettings::SystemScope, storedOptions.organizationName(),
                           storedOptions.applicationName());
    return system.value(key, option.byDefault).toBool();
}

} // namespace nimbrel::GeneralOption
