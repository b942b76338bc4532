#pragma once

#include <QString>
#include <chrono>

namespace nimbrel {

// How one lookup through the system's resolver on one connection's link ended, as the check after a switch to an
// encrypted preset makes it.
struct LinkLookup
{
    bool answered = false; // the name resolved, or the servers said it has no such name
    // The resolver says the answer came over an encrypted transport (or never left this computer).
    bool encrypted = false;
    // The resolver checks the servers' certificates: its own global DNS-over-TLS mode is "yes".
    bool identityChecked = false;
    std::chrono::microseconds elapsed{};
    QString error; // empty when answered

    bool operator==(const LinkLookup &) const = default;
};

} // namespace nimbrel
