#pragma once

#include <QLockFile>
#include <QString>

namespace nimbrel {

// Keeps a second Nimbrel of the same user session from starting: the first one holds a lock file in the
// session's runtime folder until it ends (a lock left by a crashed process is taken over).
class SingleInstance
{
public:
    // The lock in $XDG_RUNTIME_DIR (or the temporary folder when there is none).
    static QString defaultLockPath();

    explicit SingleInstance(const QString &lockPath = defaultLockPath());

    // True when this process is the one instance; false when another one runs.
    bool acquire();

private:
    QLockFile m_lock;
};

} // namespace nimbrel
