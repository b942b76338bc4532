#include "core/ServiceNames.h"

namespace nimbrel::ServiceNames {

SettingsStore::NameResolver resolver(std::function<const NetworkConfig &()> network)
{
    // Every current name is offered: the store picks those it asked for.
    return [network = std::move(network)](const QStringList &) { return network().serviceIDsByName(); };
}

} // namespace nimbrel::ServiceNames
