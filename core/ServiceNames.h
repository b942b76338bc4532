#pragma once

#include "core/NetworkConfig.h"
#include "core/SettingsStore.h"

#include <functional>

// How the names of services in an older settings file are turned into identifiers: by the network's current
// services, whatever names the store asks for.
namespace nimbrel::ServiceNames {

// The resolver for every settings load. The network is reached only when the store asks, which it does only when
// there are names to resolve: a load of a current file without them never opens the network.
SettingsStore::NameResolver resolver(std::function<const NetworkConfig &()> network);

} // namespace nimbrel::ServiceNames
