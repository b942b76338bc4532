#pragma once

#include <QString>
#include <expected>

// Where files go that only this user's processes may reach (the one-instance lock and socket). The folder is
// checked on its own name, never through a link, so that another user cannot point Nimbrel at a folder of theirs.
namespace nimbrel::RuntimeFolder {

// Whether `path` is a folder (not a link to one) that this user owns and nobody else may enter: mode 0700 or
// stricter. The error says what is wrong with it.
std::expected<void, QString> checkPrivate(const QString &path);

// $XDG_RUNTIME_DIR (`xdgRuntimeDir`) when it is private; otherwise "nimbrel-<uid>" in the temporary folder,
// made with mode 0700 when it is not there. A folder of that name that is not private (another user made it
// first, or it is a link) is never used: the error says so.
std::expected<QString, QString> choose(const QString &xdgRuntimeDir, const QString &temporaryFolder);

} // namespace nimbrel::RuntimeFolder
