#include "core/GeneralOption.h"

#include "core/ManagedConfiguration.h"

namespace nimbrel::GeneralOption {

QVariant value(const QSettings &settings, const QString &option, const QString &key, const QVariant &builtIn)
{
    if (!ManagedConfiguration::read(ManagedConfiguration::systemFolders()).lockedOptions.contains(option))
        return settings.value(key, builtIn);
    if (settings.organizationName().isEmpty())
        return builtIn;
    // The system-wide files alone, as Qt finds them for the user's.
    const QSettings system(settings.format(), QSettings::SystemScope, settings.organizationName(),
                           settings.applicationName());
    return system.value(key, builtIn);
}

} // namespace nimbrel::GeneralOption
