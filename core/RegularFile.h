#pragma once

#include <QByteArray>
#include <QString>
#include <expected>

namespace nimbrel {

// Reading and replacing regular files only, and never through a symbolic link at the last name: a link,
// folder, FIFO, socket or device at the path is reported and left exactly as it was, and is never opened
// (so that neither a FIFO nor a device can make a call wait). Links in the folders above are the caller's
// choice and are followed. Only a reader of files that others deploy and Nimbrel never writes may have a link at the
// last name followed too (Links::followed).
namespace RegularFile {

// Whether read() follows a symbolic link at the path itself.
enum class Links {
    refused,  // a link is reported as such and not followed
    followed, // a link whose final target is a regular file is read as that file; a link that leads nowhere, or to
              // anything else, is reported as "a symbolic link to ..." (notRegular), never as a missing file
};

// Why read() gave no bytes.
struct ReadFailure
{
    enum class Kind {
        missing,    // nothing at the path, or a folder on the way is missing or not a folder
        notRegular, // something other than a regular file, named in `reason` ("a symbolic link")
        tooLarge,   // longer than the limit; nothing was read beyond it
        failed,     // the system refused to open or read it; `reason` says why, in words
    };
    Kind kind;
    QString reason;
};

// All bytes of the regular file at the path, at most maxBytes of them (a file that grows beyond that while it
// is read counts as too large).
std::expected<QByteArray, ReadFailure> read(const QString &path, qint64 maxBytes, Links links = Links::refused);

// Makes the path a regular file holding exactly these bytes, or, when it returns an error, leaves it as it was.
// A regular file there is replaced whole (its permission bits are kept); any other thing there is refused. The
// bytes go to a new file in the same folder, flushed to the disk: a file without a name (O_TMPFILE) where the
// system makes one, else one with a temporary name (see temporaryPrefix()) made with O_CREAT|O_EXCL. With nothing
// at the path the file is linked there (which never replaces anything that came meanwhile); else it gets a
// temporary name and is renamed over the path after a last check that the path still holds a regular file or
// nothing. Then the folder is flushed, so that the new file survives a power cut. A reader, or a crash, finds the
// old file or the new one, never a mix. The error says which step failed, on which path, and why.
std::expected<void, QString> replace(const QString &path, const QByteArray &bytes);

// Makes a new regular file at the path, which must be free, with these bytes flushed to the disk. Never replaces
// anything there, and a file that could not be written whole is removed again; false when nothing was made.
bool createNew(const QString &path, const QByteArray &bytes);
// Copies the regular file at `from`, at most maxBytes of it, to a new file at `to` as createNew() makes it; false
// when nothing was made (`to` was taken, `from` was missing, too large or not a regular file).
bool copyToNew(const QString &from, const QString &to, qint64 maxBytes);

// Whether anything at all stands at the path: a file, a folder, or a link even when it leads nowhere.
bool isTaken(const QString &path);

// Gives what stands at `from` the name `to`, replacing a file there (rename()); the system's reason, in words,
// when it did not.
std::expected<void, QString> rename(const QString &from, const QString &to);

// The start of the name of every temporary file that replace() makes for a file named `fileName`:
// ".<fileName>.nimbrel-tmp-", followed by six random letters and digits. Hidden, and a name nobody would choose.
QString temporaryPrefix(const QString &fileName);
// Whether `entryName` is a name that replace() gives its temporary files for `fileName`.
bool isTemporaryName(const QString &entryName, const QString &fileName);
// Removes what saves of `fileName` in `folder` left behind when they were killed: regular files whose name
// isTemporaryName(), never links, folders or anything else. A file that cannot be removed stays. Only for
// folders where no other replace() of the same file can be running at the same time.
void removeLeftoverTemporaries(const QString &folder, const QString &fileName);

} // namespace RegularFile

} // namespace nimbrel
