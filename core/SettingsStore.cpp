#include "core/SettingsStore.h"

#include "core/SettingsDocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Makes a rename in the folder durable: until the folder itself reaches the disk, a power cut can bring back
// the old document even though the new one was flushed under its temporary name.
std::expected<void, int> syncFolder(const QString &folder)
{
    const int fd = openRetrying(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        return std::unexpected(error);
    return {};
}

// The name of a temporary file that QSaveFile writes before its rename: "settings.json." plus six random
// letters (letters and digits in older Qt versions). "settings.json.v1" and the ".corrupt" copies never
// have that form.
bool isTemporaryName(const QString &name)
{
    if (name.size() != documentName.size() + 7 || !name.startsWith(documentName + u'.'))
        return false;
    return std::all_of(name.cbegin() + documentName.size() + 1, name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    });
}

// A save that was killed leaves its temporary file behind; the next save removes such files. Only plain
// files are removed, never links or folders. Nimbrel runs once per session, so no other save can be writing
// one of them at the same time. A file that cannot be removed stays for the next save to try again.
void removeLeftoverTemporaries(const QString &folder)
{
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (isTemporaryName(entries.fileName()))
            ::unlink(nativePath(path).constData());
    }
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
    return readDocument().settings;
}

SettingsStore::Loaded SettingsStore::readDocument() const
{
    const QString path = filePath(documentName);
    const auto bytes = readWholeFile(path, maxDocumentBytes);
    QString unusable;
    if (!bytes) {
        // A missing file (or folder) is the first run; anything else that keeps us from reading it is
        // an unusable file.
        if (bytes.error() == ENOENT)
            return {AppSettings::seeded(), std::nullopt};
        unusable = QString::fromLocal8Bit(std::strerror(bytes.error()));
    } else {
        auto settings = SettingsDocument::decode(*bytes);
        if (settings)
            return {*std::move(settings), std::nullopt};
        unusable = settings.error();
    }
    const auto preserved = preserveUnusableFile();
    if (preserved)
        return {AppSettings::seeded(), std::nullopt};
    return {
        AppSettings::seeded(),
        tr("\"%1\" could not be used (%2) and could not be moved aside (%3)").arg(path, unusable, preserved.error())};
}

AppSettings SettingsStore::load(const NameResolver &resolvingNames) const
{
    return loadReporting(resolvingNames).settings;
}

SettingsStore::Loaded SettingsStore::loadReporting(const NameResolver &resolvingNames) const
{
    Loaded read = readDocument();
    read.settings = upgradingAndResolving(read.settings, resolvingNames);
    return read;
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
        return std::unexpected(
            tr("Could not create the folder \"%1\": %2").arg(m_directory, QString::fromStdString(error.message())));
    }

    const QByteArray bytes = SettingsDocument::encode(settings);

    // The bytes go to a temporary file next to the document, are flushed to the disk and then renamed over
    // it, so that a reader (or a crash) finds either the old document or the new one, never a mix.
    const QString path = filePath(documentName);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(tr("Could not open \"%1\" for writing: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size())
        return std::unexpected(tr("Could not write \"%1\": %2").arg(path, file.errorString()));
    if (!file.commit())
        return std::unexpected(tr("Could not replace \"%1\": %2").arg(path, file.errorString()));
    if (const auto synced = syncFolder(m_directory); !synced) {
        return std::unexpected(tr("Could not write the folder \"%1\" to the disk: %2")
                                   .arg(m_directory, QString::fromLocal8Bit(std::strerror(synced.error()))));
    }
    removeLeftoverTemporaries(m_directory);
    return {};
}

std::expected<void, QString> SettingsStore::preserveUnusableFile() const
{
    // Always scans from the unnumbered name, so a gap left by a deleted file is filled first.
    QString candidate = filePath(corruptName);
    for (qint64 counter = 2; somethingAt(candidate); ++counter)
        candidate = filePath(corruptName + u'.' + QString::number(counter));
    // After a failed move the file stays where it is and the next load tries again.
    if (std::rename(nativePath(filePath(documentName)).constData(), nativePath(candidate).constData()) != 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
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
