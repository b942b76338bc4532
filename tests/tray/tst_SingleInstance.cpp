#include "application/tray/SingleInstance.h"
#include "tests/support/UnprivilegedUser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <expected>
#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace nimbrel;
using nimbrel::test::UnprivilegedUser;

namespace {

// A socket connected to `path` without Qt, not blocking; -1 when none could be made.
int rawClient(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::copy(name.begin(), name.end(), address.sun_path);
    // A full queue (EAGAIN) still leaves a descriptor taken, which is all the burst needs.
    ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    return fd;
}

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

uid_t ownerOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

// An instance in a folder of its own.
struct Running
{
    QTemporaryDir dir;
    QString lockPath = dir.filePath(QStringLiteral("nimbrel.lock"));
    QString socketPath = lockPath + QStringLiteral(".socket");
    SingleInstance instance{lockPath};
};

// Sets an environment variable for the rest of the scope; empty `value` unsets it.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondInstanceIsRefused();
    void lockOfAnEndedProcessIsTakenOver();
    void secondStartAsksTheFirstForItsSettings();
    void socketListensAgainAfterABurstPastTheDescriptorLimit();
    void clientSendingAnEndlessLineIsDropped();
    void silentClientIsDropped();
    void startIsAnsweredWhileTheTrayServesAllItTakes();
    void runtimeFolderIsPrivate_data();
    void runtimeFolderIsPrivate();
    void lockInASharedFolderIsNeverConsulted_data();
    void lockInASharedFolderIsNeverConsulted();
};

void TestSingleInstance::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nimbrel.lock");
    {
        SingleInstance first(path);
        QVERIFY(first.acquire());
        SingleInstance second(path);
        QVERIFY(!second.acquire());
    }
    // Once the first one ends, a new start succeeds.
    SingleInstance third(path);
    QVERIFY(third.acquire());
}

void TestSingleInstance::lockOfAnEndedProcessIsTakenOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nimbrel.lock");
    QFile lock(path);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // QLockFile's own format: pid, application name, host name. No process has this pid.
    lock.write("4194303\nNimbrel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    SingleInstance instance(path);
    QVERIFY(instance.acquire());
}

void TestSingleInstance::secondStartAsksTheFirstForItsSettings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nimbrel.lock");
    SingleInstance first(path);
    QVERIFY(first.acquire());
    QSignalSpy asked(&first, &SingleInstance::showSettingsRequested);

    SingleInstance second(path);
    QVERIFY(!second.acquire());
    QVERIFY(second.askRunningToShowSettings());
    QCOMPARE(asked.size(), 1);
    // The socket is its owner's alone.
    QCOMPARE(QFileInfo(path + ".socket").permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());

    // Nobody answering (the first one hung, or was killed and its socket left): the second start says so.
    QFile::remove(path + ".socket");
    QVERIFY(!second.askRunningToShowSettings());
    QCOMPARE(asked.size(), 1);
}

// Clients and tray share this process, so the burst leaves the tray itself without descriptors when it accepts.
void TestSingleInstance::socketListensAgainAfterABurstPastTheDescriptorLimit()
{
    Running first;
    QVERIFY(first.instance.acquire());
    QSignalSpy asked(&first.instance, &SingleInstance::showSettingsRequested);

    rlimit original{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit lowered = original;
    lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, 256);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> clients;
    const auto restore = qScopeGuard([&] {
        for (const int fd : clients)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &original);
    });
    for (int fd = rawClient(first.socketPath); fd >= 0; fd = rawClient(first.socketPath))
        clients.push_back(fd);
    QCOMPARE(errno, EMFILE);
    // The tray takes its connections while no descriptor is left.
    QTest::qWait(300);
    for (const int fd : clients)
        ::close(fd);
    clients.clear();
    ::setrlimit(RLIMIT_NOFILE, &original);

    SingleInstance second(first.lockPath);
    QVERIFY(!second.acquire());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(first.socketPath).exists(), 10000);
    QVERIFY(second.askRunningToShowSettings());
    QCOMPARE(asked.size(), 1);
}

void TestSingleInstance::clientSendingAnEndlessLineIsDropped()
{
    Running first;
    QVERIFY(first.instance.acquire());

    const int client = rawClient(first.socketPath);
    QVERIFY(client >= 0);
    const auto closeClient = qScopeGuard([client] { ::close(client); });
    // A megabyte without a newline, sent as fast as the tray takes it, until it closes the connection.
    constexpr qint64 megabyte = 1 << 20;
    const QByteArray chunk(64 * 1024, 'x');
    qint64 sent = 0;
    bool closed = false;
    const QDeadlineTimer giveUp(30000);
    while (sent < megabyte && !closed && !giveUp.hasExpired()) {
        const ssize_t written = ::send(client, chunk.constData(), chunk.size(), MSG_NOSIGNAL);
        if (written > 0)
            sent += written;
        else if (errno == EAGAIN)
            QTest::qWait(10);
        else
            closed = true;
    }
    // The tray read a short line's worth and closed the connection: what it kept is bounded by the system's
    // socket buffer, not by what the client sends.
    QVERIFY2(closed, qPrintable(QStringLiteral("the tray took %1 bytes").arg(sent)));
    QVERIFY(sent < megabyte);
}

void TestSingleInstance::silentClientIsDropped()
{
    Running first;
    QVERIFY(first.instance.acquire());

    QLocalSocket client;
    client.connectToServer(first.socketPath);
    QVERIFY(client.waitForConnected(5000));
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 15000);

    // The tray still answers the next start.
    SingleInstance second(first.lockPath);
    QVERIFY(second.askRunningToShowSettings());
}

// Clients that hold every place the tray serves at once, and more waiting: the tray closes the extra ones at once
// and the rest after a second; a second start asks again until it gets its answer.
void TestSingleInstance::startIsAnsweredWhileTheTrayServesAllItTakes()
{
    Running first;
    QVERIFY(first.instance.acquire());
    QSignalSpy asked(&first.instance, &SingleInstance::showSettingsRequested);
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 12; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(first.socketPath);
        QVERIFY(silent.back()->waitForConnected(5000));
        // The tray takes the connection, which keeps the system's queue for it short.
        QCoreApplication::processEvents();
    }

    SingleInstance second(first.lockPath);
    QVERIFY(second.askRunningToShowSettings());
    QCOMPARE(asked.size(), 1);
}

// What the runtime folder's place holds before the choice, by the name the rows use for it.
enum class Prepared {
    Nothing,
    PrivateFolder,
    GroupWritableFolder,
    OpenFolder,
    LinkToPrivateFolder,
    File,
    AnotherUsersFolder,
};

namespace {

// Makes `path` as `prepared` says; an error when it could not.
std::expected<void, QString> prepare(const QString &path, Prepared prepared, const QString &scratch)
{
    const QByteArray name = QFile::encodeName(path);
    const auto folder = [&](mode_t mode) -> std::expected<void, QString> {
        if (::mkdir(name.constData(), 0700) != 0 || ::chmod(name.constData(), mode) != 0)
            return std::unexpected(QStringLiteral("could not make %1").arg(path));
        return {};
    };
    switch (prepared) {
    case Prepared::Nothing:
        return {};
    case Prepared::PrivateFolder:
        return folder(0700);
    case Prepared::GroupWritableFolder:
        return folder(0770);
    case Prepared::OpenFolder:
        return folder(0777);
    case Prepared::LinkToPrivateFolder: {
        const QString target = QDir(scratch).filePath(QStringLiteral("target"));
        if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0 ||
            ::symlink(QFile::encodeName(target).constData(), name.constData()) != 0)
            return std::unexpected(QStringLiteral("could not link %1").arg(path));
        return {};
    }
    case Prepared::File: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return std::unexpected(file.errorString());
        return {};
    }
    case Prepared::AnotherUsersFolder: {
        if (::geteuid() != 0)
            return std::unexpected(QStringLiteral("giving a folder to another user needs root"));
        const auto user = UnprivilegedUser::prepare();
        if (!user)
            return std::unexpected(user.error());
        if (const auto made = folder(0700); !made)
            return made;
        return user->give(path);
    }
    }
    return {};
}

} // namespace

void TestSingleInstance::runtimeFolderIsPrivate_data()
{
    QTest::addColumn<bool>("xdgSet");
    QTest::addColumn<Prepared>("xdg");
    QTest::addColumn<Prepared>("own");
    // "xdg", "own" (nimbrel-<uid> in the temporary folder) or "none".
    QTest::addColumn<QString>("chosen");

    QTest::newRow("XDG_RUNTIME_DIR unset") << false << Prepared::Nothing << Prepared::Nothing << "own";
    QTest::newRow("XDG_RUNTIME_DIR private") << true << Prepared::PrivateFolder << Prepared::Nothing << "xdg";
    QTest::newRow("XDG_RUNTIME_DIR missing") << true << Prepared::Nothing << Prepared::Nothing << "own";
    QTest::newRow("XDG_RUNTIME_DIR group-writable")
        << true << Prepared::GroupWritableFolder << Prepared::Nothing << "own";
    QTest::newRow("XDG_RUNTIME_DIR a link to a private folder")
        << true << Prepared::LinkToPrivateFolder << Prepared::Nothing << "own";
    QTest::newRow("XDG_RUNTIME_DIR a file") << true << Prepared::File << Prepared::Nothing << "own";
    QTest::newRow("XDG_RUNTIME_DIR another user's")
        << true << Prepared::AnotherUsersFolder << Prepared::Nothing << "own";
    QTest::newRow("own folder there from an earlier start")
        << false << Prepared::Nothing << Prepared::PrivateFolder << "own";
    QTest::newRow("own folder's name taken by another user")
        << false << Prepared::Nothing << Prepared::AnotherUsersFolder << "none";
    QTest::newRow("own folder's name open to everyone") << false << Prepared::Nothing << Prepared::OpenFolder << "none";
    QTest::newRow("own folder's name a link") << false << Prepared::Nothing << Prepared::LinkToPrivateFolder << "none";
    QTest::newRow("own folder's name a file") << false << Prepared::Nothing << Prepared::File << "none";
}

void TestSingleInstance::runtimeFolderIsPrivate()
{
    QFETCH(bool, xdgSet);
    QFETCH(Prepared, xdg);
    QFETCH(Prepared, own);
    QFETCH(QString, chosen);

    QTemporaryDir scratch;
    // Both places in a folder anyone may enter, as /tmp is, so that only their own modes decide.
    QVERIFY(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                      QFile::ExeGroup));
    const QString temporary = scratch.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(temporary));
    const QString xdgPath = scratch.filePath(QStringLiteral("runtime"));
    const QString ownPath = QDir(temporary).filePath(QStringLiteral("nimbrel-%1").arg(::geteuid()));
    for (const auto &[path, prepared] : {std::pair{xdgPath, xdg}, std::pair{ownPath, own}}) {
        if (const auto made = prepare(path, prepared, scratch.path()); !made)
            QSKIP(qPrintable(made.error()));
    }
    const mode_t ownBefore = modeOf(ownPath);

    const EnvironmentOverride temporaryFolder("TMPDIR", QFile::encodeName(temporary));
    const EnvironmentOverride runtimeFolder("XDG_RUNTIME_DIR", xdgSet ? QFile::encodeName(xdgPath) : QByteArray());
    const std::expected<QString, QString> lockPath = SingleInstance::defaultLockPath();
    const std::expected<QString, QString> folder =
        lockPath ? std::expected<QString, QString>(QFileInfo(*lockPath).path()) : lockPath;

    if (chosen == QLatin1String("none")) {
        QVERIFY(!folder);
        QVERIFY(!folder.error().isEmpty());
        // Left as it was.
        QCOMPARE(modeOf(ownPath), ownBefore);
        // Nimbrel starts all the same, without the lock, and says so.
        SingleInstance instance(lockPath);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without the one-instance lock")));
        QVERIFY(instance.acquire());
        return;
    }
    QVERIFY2(folder, qPrintable(folder ? QString() : folder.error()));
    QCOMPARE(*folder, chosen == QLatin1String("xdg") ? xdgPath : ownPath);
    QVERIFY(S_ISDIR(modeOf(*folder)));
    QCOMPARE(modeOf(*folder) & 0777, mode_t(0700));
    QCOMPARE(ownerOf(*folder), ::geteuid());
}

void TestSingleInstance::lockInASharedFolderIsNeverConsulted_data()
{
    QTest::addColumn<bool>("xdgSet");
    QTest::newRow("XDG_RUNTIME_DIR unset") << false;
    QTest::newRow("XDG_RUNTIME_DIR group-writable") << true;
}

// Another user takes Qt's own fallback runtime folder (runtime-<user> in the temporary folder) and plants a lock
// and a socket that answer "ok" in the temporary folder itself, where an earlier Nimbrel looked when it had no
// private runtime folder: none set, or one that others may write to. Nimbrel starts anyway, with its lock in a
// folder of its own.
void TestSingleInstance::lockInASharedFolderIsNeverConsulted()
{
    QFETCH(bool, xdgSet);
    if (::geteuid() != 0)
        QSKIP("planting another user's folder needs root");
    const auto user = UnprivilegedUser::prepare();
    QVERIFY2(user, qPrintable(user ? QString() : user.error()));

    QTemporaryDir shared;
    QVERIFY(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                                     QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup));
    const QString runtime = shared.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkdir(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::WriteGroup | QFile::ExeGroup));
    const QString qtFallback =
        shared.filePath(QStringLiteral("runtime-%1").arg(QString::fromLocal8Bit(getpwuid(::geteuid())->pw_name)));
    QVERIFY(QDir().mkdir(qtFallback));
    QVERIFY(user->give(qtFallback));
    SingleInstance planted(shared.filePath(QStringLiteral("org.nimbrel.Nimbrel.lock")));
    QVERIFY(planted.acquire());
    QSignalSpy asked(&planted, &SingleInstance::showSettingsRequested);

    const EnvironmentOverride temporary("TMPDIR", QFile::encodeName(shared.path()));
    const EnvironmentOverride runtimeDir("XDG_RUNTIME_DIR", xdgSet ? QFile::encodeName(runtime) : QByteArray());
    const std::expected<QString, QString> lockPath = SingleInstance::defaultLockPath();
    QVERIFY(lockPath);
    SingleInstance instance(*lockPath);
    QVERIFY(instance.acquire());
    QCOMPARE(asked.size(), 0);
    QCOMPARE(QFileInfo(*lockPath).path(), shared.filePath(QStringLiteral("nimbrel-%1").arg(::geteuid())));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
