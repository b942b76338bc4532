#pragma once

#include "core/SpeedTest.h"

#include <QSettings>

// How the tray and the command line set up their speed test, from the application's stored options.
namespace nimbrel::SpeedTestSetup {

// The options of the speed test: the defaults with the domain kept as StoredOptions::speedTestDomain. One that is
// no host name is named in a warning, and the default is used.
SpeedTestOptions options(const QSettings &storedOptions);

} // namespace nimbrel::SpeedTestSetup
