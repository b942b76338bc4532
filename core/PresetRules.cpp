#include "core/PresetRules.h"

#include <algorithm>

namespace nimbrel::PresetRules {

bool hasTooManyServers(const QStringList &servers)
{
    return servers.size() > maxServers;
}

bool isNameTooLong(QStringView name)
{
    // The second half of a surrogate pair belongs to the character before it.
    const auto secondHalves = std::count_if(name.begin(), name.end(), [](QChar c) { return c.isLowSurrogate(); });
    return name.size() - secondHalves > maxNameLength;
}

} // namespace nimbrel::PresetRules
