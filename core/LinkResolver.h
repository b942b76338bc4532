#pragma once

#include "core/LinkLookup.h"

#include <QString>
#include <chrono>
#include <functional>

namespace nimbrel {

// The system's resolver asked for a name on one connection's link alone, bypassing its cache: the way to check
// encrypted DNS, which only the system's resolver speaks.
class LinkResolver
{
public:
    using Done = std::function<void(const LinkLookup &)>;

    virtual ~LinkResolver() = default;

    // Looks `name` up on the link of `device` (a network interface such as "wlan0") and calls `done` once with how
    // it ended, from the event loop or before returning, within `timeout` and a moment. Never blocks.
    virtual void lookUp(const QString &device, const QString &name, std::chrono::milliseconds timeout, Done done) = 0;
};

} // namespace nimbrel
