#pragma once

#include <QtGlobal>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace nimbrel::test {

// Real refusals of the system to open a file, for as long as the object lives.

// Every new file descriptor is refused with "too many open files" (EMFILE); the ones open stay usable.
class DescriptorsExhausted
{
public:
    DescriptorsExhausted()
    {
        m_active = ::getrlimit(RLIMIT_NOFILE, &m_before) == 0;
        rlimit none = m_before;
        none.rlim_cur = 0;
        m_active = m_active && ::setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    ~DescriptorsExhausted()
    {
        if (m_active)
            ::setrlimit(RLIMIT_NOFILE, &m_before);
    }
    DescriptorsExhausted(const DescriptorsExhausted &) = delete;
    DescriptorsExhausted &operator=(const DescriptorsExhausted &) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_before{};
    bool m_active = false;
};

// Root acts as the unprivileged account "nobody" for files (its effective user id), so that permissions hold
// for it; for any other user nothing changes, since permissions hold anyway.
class ActingAsNobody
{
public:
    ActingAsNobody()
    {
        if (::geteuid() != 0)
            return;
        const passwd *nobody = ::getpwnam("nobody");
        m_switched = nobody && ::seteuid(nobody->pw_uid) == 0;
        m_failed = !m_switched;
    }
    ~ActingAsNobody()
    {
        if (m_switched && ::seteuid(0) != 0)
            qFatal("could not act as root again");
    }
    ActingAsNobody(const ActingAsNobody &) = delete;
    ActingAsNobody &operator=(const ActingAsNobody &) = delete;

    // False when root could not become "nobody".
    bool ready() const { return !m_failed; }
    // The user id that file permissions are checked for now, to give that user a folder.
    static uid_t userId()
    {
        if (::geteuid() != 0)
            return ::geteuid();
        const passwd *nobody = ::getpwnam("nobody");
        return nobody ? nobody->pw_uid : ::geteuid();
    }

private:
    bool m_switched = false;
    bool m_failed = false;
};

} // namespace nimbrel::test
