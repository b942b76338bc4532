#pragma once

#include <QtGlobal>

namespace nimbrel {

// An opaque handle to one authorization reference, as an Authority hands it out. Whoever created it with
// Authority::create frees it; everyone else only borrows it.
struct AuthorizationRef
{
    quintptr value = 0;

    bool operator==(const AuthorizationRef &) const = default;
};

} // namespace nimbrel
