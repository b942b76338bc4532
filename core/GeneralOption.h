#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

namespace nimbrel {

// The General options kept in the application's QSettings ("Nimbrel", "org.nimbrel.Nimbrel"), read the one way that
// heeds the administrator.
namespace GeneralOption {

// The value kept under `key`: the user's own where they set it, else the system-wide file's (Qt reads
// <folder>/Nimbrel/org.nimbrel.Nimbrel.conf of each folder of $XDG_CONFIG_DIRS after the user's file), else
// `builtIn`. Where the administrator locked the option (`option` is its name in policy.json's "lockedOptions"),
// the user's own value does not count: the system-wide file's, else `builtIn`. Settings made from a file name have
// no system-wide file.
QVariant value(const QSettings &settings, const QString &option, const QString &key, const QVariant &builtIn);

} // namespace GeneralOption

} // namespace nimbrel
