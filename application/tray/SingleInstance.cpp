#include "application/tray/SingleInstance.h"

#include "application/shared/TerminalText.h"
#include "application/tray/RuntimeFolder.h"
#include "core/AppIdentity.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbrel {

namespace {

const QByteArray showSettingsRequest = "show-settings\n";
const QByteArray acknowledgement = "ok\n";
constexpr int answerTimeoutMs = 5000;

// What the socket takes from a client: one line of at most this many bytes, within this time; and at most this
// many clients at once, any more closed at once.
constexpr qint64 longestRequest = 64;
constexpr int requestTimeoutMs = 1000;
constexpr int clientsAtOnce = 8;
// Connections the system holds before the tray takes them.
constexpr int backlog = 8;
// How long after it stopped the socket listens again; doubled after each failed try, up to the longest.
constexpr int firstListenDelayMs = 500;
constexpr int longestListenDelayMs = 60'000;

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

// Whether `path` is a socket of this user's: the name a socket of an ended instance leaves.
bool isOwnSocket(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == ::geteuid();
}

} // namespace

std::expected<QString, QString> SingleInstance::defaultLockPath()
{
    const QString xdgRuntimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdgRuntimeDir.isEmpty()) {
        if (const auto isPrivate = RuntimeFolder::checkPrivate(xdgRuntimeDir); !isPrivate)
            qWarning("Nimbrel: not using XDG_RUNTIME_DIR: %s", qPrintable(TerminalText::visible(isPrivate.error())));
    }
    const std::expected<QString, QString> folder = RuntimeFolder::choose(xdgRuntimeDir, QDir::tempPath());
    if (!folder)
        return std::unexpected(folder.error());
    return QDir(*folder).filePath(AppIdentity::id + QLatin1String(".lock"));
}

SingleInstance::SingleInstance(const std::expected<QString, QString> &lockPath, QObject *parent) : QObject(parent)
{
    if (!lockPath) {
        m_unusableReason = lockPath.error();
        return;
    }
    m_lock = std::make_unique<QLockFile>(*lockPath);
    m_socketPath = *lockPath + QStringLiteral(".socket");
    // Never treat a live instance's lock as stale, however long it has been held.
    m_lock->setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(clientsAtOnce);
    m_server.setListenBacklogSize(backlog);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    m_listenAgain.setSingleShot(true);
    m_listenAgain.setInterval(firstListenDelayMs);
    connect(&m_listenAgain, &QTimer::timeout, this, &SingleInstance::listen);
    connect(&m_socketWatch, &QFileSystemWatcher::fileChanged, this, [this] {
        if (!m_server.isListening())
            qWarning("Nimbrel: the one-instance socket stopped listening (%s); it listens again shortly",
                     qPrintable(m_server.errorString()));
        if (!m_server.isListening() || !isOwnSocket(m_socketPath))
            listenLater();
    });
}

bool SingleInstance::acquire()
{
    if (!m_lock) {
        qWarning("Nimbrel: running without the one-instance lock, so a second start will not find this one: %s",
                 qPrintable(TerminalText::visible(m_unusableReason)));
        return true;
    }
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return false;
        qWarning("Nimbrel: running without the one-instance lock, as %s cannot be written",
                 qPrintable(TerminalText::visible(m_lock->fileName())));
        return true;
    }
    listen();
    return true;
}

// Holding the lock, nothing else of this user's listens at the socket's name: a socket found there is one that
// an ended instance, or this one, left.
void SingleInstance::listen()
{
    m_server.close();
    if (isOwnSocket(m_socketPath))
        QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath)) {
        // Said once, then tried again less and less often.
        if (m_listenAgain.interval() == firstListenDelayMs)
            qWarning("Nimbrel: a second start will not find this one for now: %s", qPrintable(m_server.errorString()));
        m_listenAgain.start(std::min(m_listenAgain.interval() * 2, longestListenDelayMs));
        return;
    }
    m_listenAgain.setInterval(firstListenDelayMs);
    if (!m_socketWatch.files().isEmpty())
        m_socketWatch.removePaths(m_socketWatch.files());
    m_socketWatch.addPath(m_socketPath);
}

void SingleInstance::listenLater()
{
    if (!m_listenAgain.isActive())
        m_listenAgain.start();
}

void SingleInstance::answer()
{
    while (QLocalSocket *client = m_server.nextPendingConnection())
        serve(client);
}

void SingleInstance::serve(QLocalSocket *client)
{
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    if (m_server.findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly).size() > clientsAtOnce) {
        client->abort();
        client->deleteLater();
        return;
    }
    // Reads no more than the longest request, then stops reading until the client is served or dropped.
    client->setReadBufferSize(longestRequest + 1);
    auto *deadline = new QTimer(client);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, client, [client] {
        client->abort();
        client->deleteLater();
    });
    deadline->start(requestTimeoutMs);
    connect(client, &QLocalSocket::readyRead, this, [this, client, deadline] {
        if (!client->canReadLine()) {
            if (client->bytesAvailable() > longestRequest) {
                client->abort();
                client->deleteLater();
            }
            return;
        }
        deadline->stop();
        if (client->readLine(longestRequest + 1) == showSettingsRequest) {
            client->write(acknowledgement);
            Q_EMIT showSettingsRequested();
        }
        client->disconnectFromServer();
    });
}

bool SingleInstance::askRunningToShowSettings()
{
    if (!m_lock)
        return false;
    // The running instance may be starting too (it takes the lock a moment before it listens), or serving as many
    // clients as it takes at once (it closes any more at once): ask again until the deadline.
    const QDeadlineTimer deadline(answerTimeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(std::max<qint64>(0, deadline.remainingTime()))) {
            socket.write(showSettingsRequest);
            socket.flush();
            if (waitFor(
                    socket, &QLocalSocket::readyRead, [&socket] { return socket.canReadLine(); }, deadline))
                return socket.readLine(longestRequest + 1) == acknowledgement;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace nimbrel
