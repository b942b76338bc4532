#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <expected>
#include <memory>
#include <sys/types.h>

namespace nimbrel::test {

// The system account that tests run programs as when root will not do: polkitd authorizes root for
// everything, and the tray refuses to start as root. It is created when missing (that needs root).
//
// Programs of the build folder are copied into a folder of this object's own under /tmp before they run,
// because the build folder may lie where the account cannot go (a clone in /root, mode 700). The folder and
// everything in it go when this object does.
class UnprivilegedUser
{
public:
    static constexpr char name[] = "nimbrel-test";

    // The account, created when missing, with an empty folder of its own for staged programs and homes.
    static std::expected<UnprivilegedUser, QString> prepare();

    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }
    // The folder this object owns (root's, mode 755); staged programs and homes live in it.
    QString folder() const { return m_folder->path(); }

    // Copies the program into folder(), readable and executable by everyone; returns the copy's path.
    std::expected<QString, QString> stage(const QString &program) const;
    // The same at the program's path relative to `root`, so that programs staged from one tree find each other
    // as they do there: `nimbrel` finds its tray by a path relative to its own.
    std::expected<QString, QString> stage(const QString &program, const QString &root) const;
    // A folder under folder() that the account owns (mode 700), for its settings, runtime files and so on.
    std::expected<QString, QString> ownedFolder(const QString &relativePath) const;
    // Makes the account the owner of a file or folder that the test made for it.
    std::expected<void, QString> give(const QString &path) const;

    // The command line that runs the program as the account, in the same process (the pid a test sees is the
    // program's own) with the caller's environment: setpriv with the account's user, group and groups.
    QStringList command(const QString &program, const QStringList &arguments = {}) const;

private:
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    std::shared_ptr<QTemporaryDir> m_folder;
};

} // namespace nimbrel::test
