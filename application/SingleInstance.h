#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace nimbrel {

// Keeps a second Nimbrel of the same user session from starting: the first one holds a lock file in the
// session's runtime folder until it ends (a lock left by a crashed process is taken over). Next to the lock it
// listens on a local socket, so that a second start can ask it to show its settings window instead of leaving
// no trace. The runtime folder is the user's own (mode 0700) and the socket is made for its owner only, so only
// the same user's processes can reach it.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The lock in $XDG_RUNTIME_DIR (or the temporary folder when there is none).
    static QString defaultLockPath();

    explicit SingleInstance(const QString &lockPath = defaultLockPath(), QObject *parent = nullptr);

    // True when this process is the one instance, now listening for requests; false when another one runs.
    bool acquire();

    // Asks the running instance to bring its settings window forward; false when it did not answer within a few
    // seconds.
    bool askRunningToShowSettings();

Q_SIGNALS:
    // Another start asked for the settings window.
    void showSettingsRequested();

private:
    void answer();

    QLockFile m_lock;
    QString m_socketPath;
    QLocalServer m_server;
};

} // namespace nimbrel
