/*
 * Merges the administrator's preset and policy files from several folders into one configuration,
 * and answers what that leaves the user free to do. Reading goes through the folders in the order
 * given, each one's presets before its policy; a file that cannot be used adds an entry to the
 * problems and the rest is still read. The first folder wins for a preset id, while locks add up
 * over the folders. The stamps are taken of the same two paths that are read, so the two must
 * change together.
 */
#include "core/ManagedConfiguration.h"

#include "core/JsonRead.h"
#include "core/PresetMatching.h"
#include "core/PresetTransfer.h"
#include "core/RegularFile.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <expected>
#include <optional>

namespace nimbrel {

namespace {

// The functions here belong to no class with a tr() of its own, so the context is spelled out;
// translations are looked up under exactly this string.
QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::ManagedConfiguration", text);
}

// Matched exactly, with case, and listed in this order in the message about an unknown option.
const QStringList knownOptions{QStringLiteral("launchAtLogin"), QStringLiteral("showNotifications"),
                               QStringLiteral("switchesExclusively"), QStringLiteral("automaticallyChecksForUpdates")};

// The file's bytes; none when there is no file; an error for anything else that keeps it from being read. A
// symbolic link is followed to a regular file: configuration management often puts a link in /etc.
std::expected<std::optional<QByteArray>, QString> readFile(const QString &path)
{
    const auto bytes = RegularFile::read(path, SettingsStore::maxDocumentBytes, RegularFile::Links::followed);
    if (bytes)
        return *bytes;
    if (bytes.error().kind == RegularFile::ReadFailure::Kind::missing)
        return std::nullopt;
    return std::unexpected(bytes.error().reason);
}

// What one folder's policy file asks for, before it is merged with the others. The defaults lock
// nothing, so an absent member has no effect.
struct Policy
{
    bool presetsLocked = false;
    bool onlyManagedPresets = false;
    bool automaticLocked = false;
    QSet<QString> lockedOptions;
};

// Gives the whole policy or an error, never a part: one member of the wrong type and none of the
// file's locks count.
std::expected<Policy, QString> readPolicy(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(tr("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset));
    if (!parsed.isObject())
        return std::unexpected(JsonRead::withPath(QStringLiteral("document"), tr("not an object")));
    const QJsonObject object = parsed.object();
    Policy policy;
    // Each name is paired with the field of the local policy it fills, so the three flags share
    // one way of reading and failing.
    for (const auto &[key, target] : {std::pair{QLatin1StringView("lockPresets"), &policy.presetsLocked},
                                      std::pair{QLatin1StringView("onlyManagedPresets"), &policy.onlyManagedPresets},
                                      std::pair{QLatin1StringView("lockAutomatic"), &policy.automaticLocked}}) {
        const auto value = JsonRead::optional(object, key, JsonRead::boolean, false);
        if (!value)
            return std::unexpected(value.error());
        *target = *value;
    }
    const auto options =
        JsonRead::optional(object, QLatin1StringView("lockedOptions"), JsonRead::stringArray, QStringList());
    if (!options)
        return std::unexpected(options.error());
    // One unknown name refuses the whole file. With ["launchAtLogin", "other"] the first passes,
    // the second fails at i = 1, and the message points to lockedOptions[1].
    for (qsizetype i = 0; i < options->size(); ++i) {
        if (!knownOptions.contains(options->at(i)))
            return std::unexpected(
                JsonRead::withPath(QStringLiteral("lockedOptions[%1]").arg(i),
                                   tr("not one of %1").arg(knownOptions.join(QStringLiteral(", ")))));
        policy.lockedOptions.insert(options->at(i));
    }
    return policy;
}

// Both texts go into one arg() call, which fills the places in a single pass: a "%2" inside the
// path is not mistaken for a place to fill.
QString unusable(const QString &path, const QString &why)
{
    //: %1 is the path of a file an administrator put there, %2 what is wrong with it
    return tr("\"%1\" could not be used (%2); Nimbrel goes on without it.").arg(path, why);
}

} // namespace

// Searches the presets gathered so far, which read() relies on while it is still filling the list.
bool ManagedConfiguration::isManaged(const QUuid &id) const
{
    return std::ranges::any_of(presets, [&id](const DNSPreset &preset) { return preset.id == id; });
}

bool ManagedConfiguration::allowsGoingBackTo(const DNSReadResult &dns) const
{
    if (!onlyManagedPresets)
        return true;
    // Reached only where the user's own presets may not be applied. A service that was not
    // recognized gives no servers to compare, so it is refused.
    switch (dns.kind) {
    case DNSReadResult::Kind::notConfigured:
        return allowsAutomatic();
    case DNSReadResult::Kind::unrecognizedService:
        return false;
    case DNSReadResult::Kind::servers:
        break;
    }
    // Any match short of exact is refused, as it would bring back DNS that no managed preset
    // gives.
    return std::ranges::any_of(presets, [&dns](const DNSPreset &preset) {
        return PresetMatching::matchKind(preset, dns) == PresetMatchKind::exact;
    });
}

QList<DNSPreset> ManagedConfiguration::shownWith(const QList<DNSPreset> &own) const
{
    return onlyManagedPresets ? presets : allWith(own);
}

QList<DNSPreset> ManagedConfiguration::allWith(const QList<DNSPreset> &own) const
{
    // Ids are compared with the managed presets, not with the list being built: managed A, B and
    // own B, C give A, B, C, and an id repeated among the user's own stays repeated.
    QList<DNSPreset> all = presets;
    for (const DNSPreset &preset : own) {
        if (!isManaged(preset.id))
            all.append(preset);
    }
    return all;
}

QStringList ManagedConfiguration::systemFolders()
{
    QStringList folders;
    // An unset variable reads as an empty string and so gives no entries. For "/a::b:/a" the empty
    // part, the relative "b" and the second "/a" are dropped, which leaves "/a".
    for (const QString &folder : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        // Relative entries are invalid and ignored.
        if (QDir::isAbsolutePath(folder) && !folders.contains(folder))
            folders.append(folder);
    }
    if (folders.isEmpty())
        folders.append(QStringLiteral("/etc/xdg"));
    return folders;
}

QList<std::optional<FileStamp>> ManagedConfiguration::stamps(const QStringList &folders)
{
    // Every folder adds four entries in a fixed order, two for each file, also for files that are
    // not there. Lists made from the same folders can therefore be compared position by position.
    QList<std::optional<FileStamp>> stamps;
    for (const QString &folder : folders) {
        for (const char *name : {"Nimbrel/presets.json", "Nimbrel/policy.json"}) {
            // The file a link leads to, and the link itself: a link that leads nowhere is a change too.
            const QString path = QDir(folder).filePath(QLatin1StringView(name));
            stamps.append(FileStamp::of(path));
            stamps.append(FileStamp::of(path, FileStamp::Link::itself));
        }
    }
    return stamps;
}

ManagedConfiguration ManagedConfiguration::read(const QStringList &folders)
{
    ManagedConfiguration configuration;
    for (const QString &folder : folders) {
        const QString presetsPath = QDir(folder).filePath(QStringLiteral("Nimbrel/presets.json"));
        // Three outcomes: an error is noted, a missing file falls through both branches without a
        // word, and bytes are parsed. The double dereference goes through the expected, then the
        // optional.
        if (const auto bytes = readFile(presetsPath); !bytes) {
            configuration.problems.append(unusable(presetsPath, bytes.error()));
        } else if (*bytes) {
            const auto read = PresetTransfer::read(**bytes, PresetTransfer::MissingIds::refused);
            if (!read) {
                configuration.problems.append(unusable(presetsPath, read.error()));
            } else {
                // Keeps the first preset of an id, within one file as well as across folders.
                for (const DNSPreset &preset : *read) {
                    if (!configuration.isManaged(preset.id))
                        configuration.presets.append(preset);
                }
            }
        }

        const QString policyPath = QDir(folder).filePath(QStringLiteral("Nimbrel/policy.json"));
        // Read whatever became of the presets file, so a broken one does not lift the folder's
        // locks.
        if (const auto bytes = readFile(policyPath); !bytes) {
            configuration.problems.append(unusable(policyPath, bytes.error()));
        } else if (*bytes) {
            const auto policy = readPolicy(**bytes);
            if (!policy) {
                configuration.problems.append(unusable(policyPath, policy.error()));
            } else {
                // Merging can set a lock but not clear it: false in the first folder and true in
                // the second gives true, and a more important folder cannot undo a lock from a
                // lesser one.
                configuration.presetsLocked |= policy->presetsLocked;
                configuration.onlyManagedPresets |= policy->onlyManagedPresets;
                configuration.automaticLocked |= policy->automaticLocked;
                configuration.lockedOptions.unite(policy->lockedOptions);
            }
        }
    }
    return configuration;
}

} // namespace nimbrel
