#include "core/SettingsStore.h"

#include "core/SettingsDocument.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace nimbrel {

namespace {

const QString documentName = QStringLiteral("settings.json");
const QString backupName = QStringLiteral("settings.json.v1");
const QString corruptName = QStringLiteral("settings.json.corrupt");

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

int openRetrying(const char *path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// All bytes of a file, or the system's error number: EFBIG for a file longer than maxBytes, which is not read
// beyond that. Opening a folder succeeds on some systems and then fails at the read with EISDIR, so both steps
// report their error.
std::expected<QByteArray, int> readWholeFile(const QString &path,
                                             qint64 maxBytes = std::numeric_limits<qsizetype>::max() / 2)
{
    const int fd = openRetrying(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    struct stat status
    {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > maxBytes) {
        ::close(fd);
        return std::unexpected(EFBIG);
    }
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            // Counted as it is read, so that a file that grows meanwhile is caught too.
            if (bytes.size() + count > maxBytes) {
                ::close(fd);
                return std::unexpected(EFBIG);
            }
            bytes.append(buffer, count);
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            return std::unexpected(error);
        }
    }
    ::close(fd);
    return bytes;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t count = ::write(fd, data, static_cast<size_t>(left));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += count;
        left -= count;
    }
    return true;
}

// Anything at all at the name: a file, a folder, or a link even when it leads nowhere.
bool somethingAt(const QString &path)
{
    struct stat status
    {};
    return ::lstat(nativePath(path).constData(), &status) == 0;
}

bool isFolder(const QString &path)
{
    struct stat status
    {};
    return ::stat(nativePath(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Copies a file to a name that must still be free; never replaces anything there. A copy that fails
// halfway is removed again, so that a broken copy never stands in for a good one.
bool copyToNewFile(const QString &from, const QString &to)
{
    const auto bytes = readWholeFile(from);
    if (!bytes)
        return false;
    const QByteArray target = nativePath(to);
    const int fd = openRetrying(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, *bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written)
        ::unlink(target.constData());
    return written;
}

// An empty resolver knows no names.
QHash<QString, ServiceID> resolve(const SettingsStore::NameResolver &resolvingNames, const QStringList &names)
{
    return resolvingNames ? resolvingNames(names) : QHash<QString, ServiceID>{};
}

} // namespace

SettingsStore::SettingsStore(QString directory) : m_directory(std::move(directory)) {}

QString SettingsStore::defaultDirectory()
{
#ifdef Q_OS_MACOS
    constexpr auto location = QStandardPaths::GenericDataLocation; // ~/Library/Application Support
#else
    constexpr auto location = QStandardPaths::GenericConfigLocation; // $XDG_CONFIG_HOME or ~/.config
#endif
    return QDir(QStandardPaths::writableLocation(location)).filePath(QStringLiteral("Nimbrel"));
}

QString SettingsStore::directory() const
{
    return m_directory;
}

QString SettingsStore::documentPath() const
{
    return filePath(documentName);
}

QString SettingsStore::filePath(const QString &name) const
{
    return QDir(m_directory).filePath(name);
}

AppSettings SettingsStore::load() const
{
    const auto bytes = readWholeFile(filePath(documentName), maxDocumentBytes);
    if (!bytes) {
        // A missing file (or folder) is the first run; anything else that keeps us from reading it is
        // an unusable file.
        if (bytes.error() != ENOENT)
            preserveUnusableFile();
        return AppSettings::seeded();
    }
    auto settings = SettingsDocument::decode(*bytes);
    if (!settings) {
        preserveUnusableFile();
        return AppSettings::seeded();
    }
    return *std::move(settings);
}

AppSettings SettingsStore::load(const NameResolver &resolvingNames) const
{
    return upgradingAndResolving(load(), resolvingNames);
}

AppSettings SettingsStore::upgradingAndResolving(const AppSettings &loaded, const NameResolver &resolvingNames) const
{
    if (loaded.version >= AppSettings::currentVersion) {
        if (loaded.unresolvedServiceNames.isEmpty())
            return loaded;
        const AppSettings resolved = resolvingPending(loaded, resolvingNames);
        if (resolved == loaded)
            return loaded;
        // When the save fails the names stay pending, just as the file still has them.
        return save(resolved) ? resolved : loaded;
    }

    const AppSettings migrated = migratingV1(loaded, resolvingNames);
    if (backedUp() && save(migrated))
        return migrated;
    // The old document stays on disk and the next load tries again. Its names cannot be trusted as
    // identifiers, so the default visibility applies meanwhile.
    return AppSettings{loaded.version, loaded.presets, std::nullopt, loaded.launchAtLogin, {}};
}

std::expected<void, QString> SettingsStore::save(const AppSettings &settings) const
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(nativePath(QDir::cleanPath(m_directory)).toStdString()),
                                        error);
    if (error) {
        return std::unexpected(QStringLiteral("Could not create the folder \"%1\": %2")
                                   .arg(m_directory, QString::fromStdString(error.message())));
    }

    const QByteArray bytes = SettingsDocument::encode(settings);

    // The bytes go to a temporary file next to the document, are flushed to the disk and then renamed over
    // it, so that a reader (or a crash) finds either the old document or the new one, never a mix.
    const QString path = filePath(documentName);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(QStringLiteral("Could not open \"%1\" for writing: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size())
        return std::unexpected(QStringLiteral("Could not write \"%1\": %2").arg(path, file.errorString()));
    if (!file.commit())
        return std::unexpected(QStringLiteral("Could not replace \"%1\": %2").arg(path, file.errorString()));
    return {};
}

void SettingsStore::preserveUnusableFile() const
{
    // Always scans from the unnumbered name, so a gap left by a deleted file is filled first.
    QString candidate = filePath(corruptName);
    for (qint64 counter = 2; somethingAt(candidate); ++counter)
        candidate = filePath(corruptName + u'.' + QString::number(counter));
    // A failed move is ignored: the file stays where it is and the next load tries again.
    (void)std::rename(nativePath(filePath(documentName)).constData(), nativePath(candidate).constData());
}

bool SettingsStore::backedUp() const
{
    const QString backup = filePath(backupName);
    if (somethingAt(backup)) {
        // An existing backup is never replaced, whatever it holds.
        if (isFolder(backup))
            return false;
    } else if (!copyToNewFile(filePath(documentName), backup)) {
        return false;
    }
    const auto bytes = readWholeFile(backup);
    return bytes && SettingsDocument::decode(*bytes).has_value();
}

AppSettings SettingsStore::migratingV1(const AppSettings &settings, const NameResolver &resolvingNames)
{
    AppSettings migrated{AppSettings::currentVersion, settings.presets, std::nullopt, settings.launchAtLogin,
                         settings.unresolvedServiceNames};
    if (!settings.visibleServices)
        return migrated;

    migrated.unresolvedServiceNames.clear();
    QSet<ServiceID> visible;
    if (!settings.visibleServices->isEmpty()) {
        // The old layout kept display names where identifiers belong.
        QStringList names;
        names.reserve(settings.visibleServices->size());
        for (const ServiceID &name : *settings.visibleServices)
            names.append(name.raw);
        const QHash<QString, ServiceID> identifiers = resolve(resolvingNames, names);
        for (const QString &name : std::as_const(names)) {
            const auto found = identifiers.constFind(name);
            if (found != identifiers.cend())
                visible.insert(*found);
            else
                migrated.unresolvedServiceNames.insert(name);
        }
    }
    migrated.visibleServices = visible;
    return migrated;
}

AppSettings SettingsStore::resolvingPending(const AppSettings &settings, const NameResolver &resolvingNames)
{
    const QStringList names(settings.unresolvedServiceNames.cbegin(), settings.unresolvedServiceNames.cend());
    const QHash<QString, ServiceID> identifiers = resolve(resolvingNames, names);

    QSet<ServiceID> found;
    QSet<QString> stillPending;
    for (const QString &name : names) {
        const auto identifier = identifiers.constFind(name);
        if (identifier != identifiers.cend())
            found.insert(*identifier);
        else
            stillPending.insert(name);
    }
    if (found.isEmpty())
        return settings;

    AppSettings resolved = settings;
    resolved.visibleServices = settings.visibleServices.value_or(QSet<ServiceID>{}).unite(found);
    resolved.unresolvedServiceNames = stillPending;
    return resolved;
}

} // namespace nimbrel
