#pragma once

#include "core/DNSPreset.h"
#include "core/DNSReadResult.h"
#include "core/FileStamp.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>

namespace nimbrel {

// What an administrator sets for every user of a machine, in files that configuration management deploys:
// "Nimbrel/presets.json" (the export format, an id for every preset) and "Nimbrel/policy.json" in each folder of
// $XDG_CONFIG_DIRS. Nimbrel only ever reads them; a symbolic link there is followed to the regular file it leads to.
//
// The policy file is one object of optional members; a folder that says nothing keeps the user's freedom, and a
// lock in any folder holds:
//   {"lockPresets": true,            the user may not add, edit, delete or import presets
//    "onlyManagedPresets": true,     only managed presets may be applied; the user's own are not offered
//    "lockAutomatic": true,          "Automatic (DHCP)" may not be chosen either (with onlyManagedPresets)
//    "lockedOptions": ["launchAtLogin", "showNotifications", "switchesExclusively",
//                      "automaticallyChecksForUpdates"]}   General options the user may not change
struct ManagedConfiguration
{
    // The managed presets in the administrator's order: the first folder's first, and of an id that several
    // folders give, the first.
    QList<DNSPreset> presets;
    bool presetsLocked = false;
    bool onlyManagedPresets = false;
    bool automaticLocked = false;
    QSet<QString> lockedOptions;
    // Each file that is there but could not be used, with its path and why; such a file counts as absent.
    QStringList problems;

    bool operator==(const ManagedConfiguration &) const = default;

    bool isManaged(const QUuid &id) const;
    // The presets the user sees: the managed ones first, then the user's own in their order, less those with the id
    // of a managed one (those stay in the user's file, unseen while the managed one is there) and, where only
    // managed presets may be applied, less all of them.
    QList<DNSPreset> shownWith(const QList<DNSPreset> &own) const;
    // As shownWith(), with the user's own presets also where only managed ones may be applied: every preset a
    // name can mean.
    QList<DNSPreset> allWith(const QList<DNSPreset> &own) const;
    // Whether "Automatic (DHCP)" may be chosen.
    bool allowsAutomatic() const { return !(onlyManagedPresets && automaticLocked); }
    // Whether a preset of this id may be applied.
    bool allowsApplying(const QUuid &id) const { return !onlyManagedPresets || isManaged(id); }
    // Whether a connection may be set back to the DNS it had (going back after a switch whose servers did not
    // answer): any DNS where the user's own presets may be applied; else automatic DNS where that may be chosen, or
    // exactly a managed preset's servers.
    bool allowsGoingBackTo(const DNSReadResult &dns) const;

    // The folders of $XDG_CONFIG_DIRS, most important first: "/etc/xdg" when it is unset or names no absolute
    // folder.
    static QStringList systemFolders();
    // Reads the files of these folders; a missing file is no problem.
    static ManagedConfiguration read(const QStringList &folders);
    // What read() would read, as stamps (none for a file that is not there): while they stay the same and settled,
    // reading again would give the same.
    static QList<std::optional<FileStamp>> stamps(const QStringList &folders);
};

} // namespace nimbrel
