#include "core/SettingsStore.h"

#include "core/AppIdentity.h"
#include "core/RegularFile.h"
#include "core/SettingsDocument.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace nimbrel {

namespace {

const QString documentName = QStringLiteral("settings.json");
const QString backupName = QStringLiteral("settings.json.v1");
const QString corruptName = QStringLiteral("settings.json.corrupt");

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
    return QDir(QStandardPaths::writableLocation(location)).filePath(AppIdentity::name);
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

SettingsStore::Loaded SettingsStore::loadReporting() const
{
    return readDocument();
}

SettingsStore::Loaded SettingsStore::readDocument() const
{
    using Failure = RegularFile::ReadFailure::Kind;
    const QString path = filePath(documentName);
    const auto bytes = RegularFile::read(path, maxDocumentBytes);
    QString unusable;
    if (bytes) {
        auto settings = SettingsDocument::decode(*bytes);
        if (settings)
            return {*std::move(settings), std::nullopt};
        unusable = settings.error();
    } else {
        switch (bytes.error().kind) {
        case Failure::missing:
            // The first run, or the folder is gone: nothing to keep.
            return {AppSettings::seeded(), std::nullopt};
        case Failure::notRegular:
            //: %1 is a path, %2 what is there, such as "a named pipe (FIFO)"
            return {AppSettings::seeded(),
                    tr("\"%1\" is %2, not a regular file; it was left as it is").arg(path, bytes.error().reason)};
        case Failure::failed:
            // Perhaps only for now (too many open files, no memory, an input/output error): a good document
            // must not be moved aside for that.
            return {AppSettings::seeded(),
                    tr("\"%1\" could not be read (%2); it was left as it is").arg(path, bytes.error().reason)};
        case Failure::tooLarge:
            unusable = bytes.error().reason;
            break;
        }
    }
    // Read and found unusable: moved aside, so that the next save does not replace it.
    const auto preserved = preserveUnusableFile();
    if (preserved) {
        //: %1 is the path of the settings file, %2 what is wrong with it, %3 the path it was moved to
        return {AppSettings::seeded(), std::nullopt,
                tr("\"%1\" could not be used (%2). It was moved to \"%3\", and the default presets are used.")
                    .arg(path, unusable, *preserved)};
    }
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
    const QByteArray bytes = SettingsDocument::encode(settings);
    // The reader would move such a document aside as unusable.
    if (bytes.size() > maxDocumentBytes)
        return std::unexpected(tr("The settings would be larger than 1 MiB; nothing was saved"));

    std::error_code error;
    std::filesystem::create_directories(
        std::filesystem::path(QFile::encodeName(QDir::cleanPath(m_directory)).toStdString()), error);
    if (error) {
        return std::unexpected(
            tr("Could not create the folder \"%1\": %2").arg(m_directory, QString::fromStdString(error.message())));
    }
    if (const auto replaced = RegularFile::replace(filePath(documentName), bytes); !replaced)
        return replaced;
    // Nimbrel runs once per session, so no other save of this store can be writing a temporary file now.
    RegularFile::removeLeftoverTemporaries(m_directory, documentName);
    return {};
}

std::expected<QString, QString> SettingsStore::preserveUnusableFile() const
{
    // Always scans from the unnumbered name, so a gap left by a deleted file is filled first.
    QString candidate = filePath(corruptName);
    for (qint64 counter = 2; RegularFile::isTaken(candidate); ++counter)
        candidate = filePath(corruptName + u'.' + QString::number(counter));
    // After a failed move the file stays where it is and the next load tries again.
    if (const auto moved = RegularFile::rename(filePath(documentName), candidate); !moved)
        return std::unexpected(moved.error());
    return candidate;
}

bool SettingsStore::backedUp() const
{
    const QString backup = filePath(backupName);
    // An existing backup is never replaced, whatever it holds.
    if (!RegularFile::isTaken(backup) && !RegularFile::copyToNew(filePath(documentName), backup, maxDocumentBytes))
        return false;
    const auto bytes = RegularFile::read(backup, maxDocumentBytes);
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
