#pragma once

#include "core/StoredOptions.h"

#include <QSettings>

namespace nimbrel {

// The General options kept in the application's stored options, read the one way that heeds the administrator.
namespace GeneralOption {

// The option's value: the user's own where they set it, else the system-wide file's (Qt reads
// <folder>/Nimbrel/org.nimbrel.Nimbrel.conf of each folder of $XDG_CONFIG_DIRS after the user's file), else its
// default. Where the administrator locked the option (its lockName is in policy.json's "lockedOptions"), the user's
// own value does not count: the system-wide file's, else the default. Stored options made from a file name have no
// system-wide file.
bool isOn(const QSettings &storedOptions, const StoredOptions::Option<bool> &option);

} // namespace GeneralOption

} // namespace nimbrel
