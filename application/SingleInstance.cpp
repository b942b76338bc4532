#include "application/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace nimbrel {

namespace {

const QByteArray showSettingsRequest = "show-settings\n";
const QByteArray acknowledgement = "ok\n";
constexpr int answerTimeoutMs = 5000;

// Runs the event loop until `done` holds or the deadline passes; true when `done` held.
template <typename Signal, typename Done>
bool waitFor(QLocalSocket &socket, Signal signal, Done done, const QDeadlineTimer &deadline)
{
    while (!done()) {
        if (deadline.hasExpired() || socket.state() == QLocalSocket::UnconnectedState)
            return done();
        QEventLoop loop;
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        QObject::connect(&socket, signal, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("org.nimbrel.Nimbrel.lock"));
}

SingleInstance::SingleInstance(const QString &lockPath, QObject *parent)
    : QObject(parent), m_lock(lockPath), m_socketPath(lockPath + QStringLiteral(".socket"))
{
    // Never treat a live instance's lock as stale, however long it has been held.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

bool SingleInstance::acquire()
{
    if (!m_lock.tryLock(0))
        return false;
    // Holding the lock, any socket left there belongs to an instance that ended.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        qWarning("Nimbrel: a second start will not find this one: %s", qPrintable(m_server.errorString()));
    return true;
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine(64) == showSettingsRequest) {
                socket->write(acknowledgement);
                Q_EMIT showSettingsRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::askRunningToShowSettings()
{
    // The running instance may be starting too: it takes the lock a moment before it listens.
    const QDeadlineTimer deadline(answerTimeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(std::max<qint64>(0, deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    socket.write(showSettingsRequest);
    socket.flush();
    return waitFor(
               socket, &QLocalSocket::readyRead, [&socket] { return socket.canReadLine(); }, deadline) &&
           socket.readLine(64) == acknowledgement;
}

} // namespace nimbrel
