#pragma once

#include <QString>
#include <QStringList>
#include <expected>

namespace nimbrel::test {

// The NetworkManager and polkitd that scripts/nm-sandbox runs on a private system bus, for integration tests.
// The sandbox's folder comes from NIMBREL_SANDBOX_DIR when that is set (CTest sets it), else the script's own
// default.
class Sandbox
{
public:
    // Reads `nm-sandbox env` and puts its variables into this process's environment, so that every system-bus
    // client created afterwards talks to the sandbox. Call it before the first such client. The error says
    // what is missing and how to start it.
    static std::expected<Sandbox, QString> attach();

    static QString scriptPath();

    QString busAddress() const { return m_busAddress; }
    QString directory() const { return m_directory; }
    // polkitd's rules folder: *.rules files (mode 644) put here take effect after reloadPolkit().
    QString polkitRules() const { return m_polkitRules; }

    // Writes a rules file into polkitRules() that gives `user` this result ("YES", "NO", "AUTH_ADMIN", ...) for
    // the action, and reloads polkitd. The file name says which test wrote it; the test removes it at its end.
    // With an administrator (an account name), that account is the administrator whose password a result of
    // AUTH_ADMIN or AUTH_ADMIN_KEEP asks of `user`, in place of the distribution's (the group sudo).
    std::expected<void, QString> setPolkitResult(const QString &fileName, const QString &action, const QString &user,
                                                 const QString &result, const QString &administrator = {}) const;

    // Runs the script with these arguments (for example {"stop-nm"}); the error holds its output.
    std::expected<void, QString> run(const QStringList &arguments) const;
    // Runs nmcli against the sandbox; its standard output without the final line break, or its error output.
    std::expected<QString, QString> nmcli(const QStringList &arguments) const;

private:
    QString m_busAddress;
    QString m_directory;
    QString m_polkitRules;
};

} // namespace nimbrel::test
