#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace nimbrel {

// What the file system says about one file at one moment: which file it is (device and inode: a file replaced by
// an atomic rename is another file), how long it is, and when its contents (mtime) and its record (ctime) last
// changed, to the nanosecond. Equal stamps mean an unchanged file, provided the stamp is settled (see below).
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    enum class Link { followed, itself };

    // The stamp of the file at the path, following a link unless asked for the link itself; nothing when there is
    // none or it cannot be read.
    static std::optional<FileStamp> of(const QString &path, Link link = Link::followed);

    // File systems keep timestamps in steps (a clock tick of a few milliseconds, or whole seconds, two on FAT): a
    // change made within the same step as the last one can leave all of the stamp as it was. Every change sets
    // ctime to the time of the change, so once this long has passed since ctime, any later change shows.
    static constexpr qint64 settleNs = 2'000'000'000;

    // Whether any change from `nowNs` on (real time, nanoseconds since the epoch) gives a different stamp.
    bool isSettled(qint64 nowNs) const { return changedNs + settleNs < nowNs; }

    bool operator==(const FileStamp &) const = default;
};

} // namespace nimbrel
