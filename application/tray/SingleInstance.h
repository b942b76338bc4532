#pragma once

#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <expected>
#include <memory>

namespace nimbrel {

// Keeps a second Nimbrel of the same user session from starting: the first one holds a lock file in a private
// runtime folder (RuntimeFolder) until it ends (a lock left by a crashed process is taken over). Next to the lock
// it listens on a local socket, so that a second start can ask it to show its settings window instead of leaving
// no trace. The folder is the user's own (mode 0700) and the socket is made for its owner only, so only the same
// user's processes can reach it.
//
// Without a private folder Nimbrel runs without the lock and the socket and says so in a warning: a second start
// may then run beside the first, which is better than a folder another user prepared deciding whether Nimbrel
// starts at all.
//
// The socket serves few clients at once, each for one short line within a second; it listens again when it
// stopped (Qt closes it and removes its name when accepting a connection fails, as it does when the process is
// out of file descriptors).
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The lock in the private runtime folder, or why there is none.
    static std::expected<QString, QString> defaultLockPath();

    explicit SingleInstance(const std::expected<QString, QString> &lockPath = defaultLockPath(),
                            QObject *parent = nullptr);

    // True when this process is the one instance (now listening for requests), or when there is no private
    // folder to hold the lock in; false when another instance runs.
    bool acquire();

    // Asks the running instance to bring its settings window forward; false when it did not answer within a few
    // seconds.
    bool askRunningToShowSettings();

Q_SIGNALS:
    // Another start asked for the settings window.
    void showSettingsRequested();

private:
    void listen();
    void listenLater();
    void answer();
    void serve(QLocalSocket *client);

    QString m_unusableReason;
    std::unique_ptr<QLockFile> m_lock;
    QString m_socketPath;
    QLocalServer m_server;
    // Notices the socket's name going, as it does when Qt stops listening.
    QFileSystemWatcher m_socketWatch;
    QTimer m_listenAgain;
};

} // namespace nimbrel
