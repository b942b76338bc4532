#pragma once

#include "core/AppSettings.h"
#include "core/ServiceID.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <expected>
#include <functional>
#include <optional>

namespace nimbrel {

// The only code that touches the settings file, "settings.json" in one folder. Reading never fails: a
// missing file gives the seeded defaults. A file that was read and is unusable (undecodable, or larger than
// maxDocumentBytes) is moved aside first. Anything that keeps the file from being read (not a regular file, or an
// error such as "permission denied" or "too many open files") leaves it where it is, and the defaults stand in
// with a reason (see Loaded); a link, FIFO or device there is never opened, so no read waits. Writing replaces
// the file atomically through RegularFile::replace() (never through a link, never over anything but a regular
// file) and flushes the folder, so that the new file survives a power cut; it also removes the temporary files
// (".settings.json.nimbrel-tmp-XXXXXX") that a killed save left behind, and nothing else.
// Documents of the older layout (version 1 and below, visible services listed by name) are upgraded once a
// byte-for-byte copy "settings.json.v1" is safely in place. The store keeps no cache: every call goes to the
// disk (SettingsCache is the menu's cache over it).
class SettingsStore
{
    Q_DECLARE_TR_FUNCTIONS(nimbrel::SettingsStore)

public:
    // Takes the names to resolve; returns service name -> identifier.
    using NameResolver = std::function<QHash<QString, ServiceID>(const QStringList &names)>;

    // Far above any real document (twenty presets take about 3 KiB); a larger file is not read at all, and a
    // larger record is not saved.
    static constexpr qint64 maxDocumentBytes = 1024 * 1024;

    // The settings a load gave and, when they are the defaults although something is there (it could not be read,
    // or it could not be used and could not be moved aside either, so it still stands where it was), why.
    struct Loaded
    {
        AppSettings settings{};
        std::optional<QString> defaultsReason{};
        // The defaults stand in for a document that could not be used and was moved aside: what it was, why, and
        // where it is now. Said once: the next read finds no document.
        std::optional<QString> movedAside{};
    };

    // Touches nothing on disk; the folder appears with the first save.
    explicit SettingsStore(QString directory);

    // The user's configuration folder plus "Nimbrel" (~/.config/Nimbrel, following XDG_CONFIG_HOME). Not
    // created here.
    static QString defaultDirectory();
    QString directory() const;
    // Where the document is, whether or not it exists.
    QString documentPath() const;

    // The document as it is on disk, or the seeded defaults; never upgrades or resolves anything.
    AppSettings load() const;
    // As load(), and also upgrades an older document and resolves pending service names, which may
    // rewrite the file. The resolver is called at most once, and only when there are names to resolve.
    AppSettings load(const NameResolver &resolvingNames) const;
    // The second half of load(resolvingNames), for a record that load() gave: upgrades an older document and
    // resolves pending names, saving the result; a current record without pending names comes back as it is.
    AppSettings upgradingAndResolving(const AppSettings &loaded, const NameResolver &resolvingNames) const;
    // As load(), and says when the defaults stand in for a document that stayed in place or was moved aside.
    Loaded loadReporting() const;
    // As load(resolvingNames), and says when the defaults stand in for a document that stayed in place or was
    // moved aside.
    Loaded loadReporting(const NameResolver &resolvingNames) const;
    // Writes exactly this record. The error says which step failed, on which path, and why; a record larger than
    // maxDocumentBytes, or anything but a regular file at the document's path, changes nothing on disk.
    std::expected<void, QString> save(const AppSettings &settings) const;

private:
    QString filePath(const QString &name) const;
    // The document as it is on disk, or the seeded defaults and why the document stayed where it is.
    Loaded readDocument() const;

    // Moves "settings.json" to the first free name of settings.json.corrupt, .corrupt.2, .corrupt.3, ... and gives
    // that path; a failed move leaves it where it is, says why, and the next load tries again.
    std::expected<QString, QString> preserveUnusableFile() const;
    // True when "settings.json.v1" holds a readable, decodable document; makes that copy when the name is
    // free, and never replaces what is already there.
    bool backedUp() const;

    static AppSettings migratingV1(const AppSettings &settings, const NameResolver &resolvingNames);
    static AppSettings resolvingPending(const AppSettings &settings, const NameResolver &resolvingNames);

    QString m_directory;
};

} // namespace nimbrel
