#pragma once

#include "core/SpeedTest.h"

#include <QSettings>

// How the tray and the command line set up their speed test, from the application's QSettings.
namespace nimbrel::SpeedTestSetup {

// The domain the fresh names are asked under; example.com when it is not set.
inline constexpr char domainKey[] = "speedTest/domain";

// The options of the speed test: the defaults with the domain kept under domainKey. One that is no host name is
// named in a warning, and the default is used.
SpeedTestOptions options(const QSettings &settings);

} // namespace nimbrel::SpeedTestSetup
