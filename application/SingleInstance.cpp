#include "application/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace nimbrel {

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("org.nimbrel.Nimbrel.lock"));
}

SingleInstance::SingleInstance(const QString &lockPath) : m_lock(lockPath)
{
    // Never treat a live instance's lock as stale, however long it has been held.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return m_lock.tryLock(0);
}

} // namespace nimbrel
