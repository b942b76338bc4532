#pragma once

#include <QString>
#include <expected>
#include <memory>

namespace nimbrel::test {

// A fresh random password on an account while the object lives, so that a test can authenticate as that account
// through PAM as a person would; the account's former password entry (a locked one, for a system account) comes
// back when the last copy goes. Needs root.
class TemporaryPassword
{
public:
    static std::expected<TemporaryPassword, QString> set(const QString &account);

    QString password() const { return m_password; }

private:
    struct Restore;

    QString m_password;
    std::shared_ptr<Restore> m_restore;
};

} // namespace nimbrel::test
