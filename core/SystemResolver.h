#pragma once

#include "core/LookupTarget.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <expected>
#include <functional>

namespace nimbrel {

// What the system's own resolver uses to look up names: the platform's resolver configuration behind a small
// interface, so that a check can tell whether servers just written are the ones in use.
class SystemResolver
{
public:
    // The servers in use, or why they could not be read, for a person to read.
    using Servers = std::expected<QStringList, QString>;
    using Done = std::function<void(const Servers &)>;

    virtual ~SystemResolver() = default;

    // Reads the DNS servers the resolver uses for names on this device (a network interface such as "wlan0"), or
    // the one list it uses for every device where it keeps only one, and calls `done` once with them: before
    // returning or from the event loop, within a second either way. Never blocks on another process.
    virtual void readServers(const QString &device, Done done) = 0;

    // Where a name without a routing domain goes: on every link, not only one device's. Each target holds the
    // servers of one link or of one configuration the resolver asks, in the order the resolver ranks them, or why
    // they could not be read.
    using Targets = std::expected<QList<LookupTarget>, QString>;
    using TargetsDone = std::function<void(const Targets &)>;

    // Reads the targets and calls `done` once with them, as readServers() does: within a second, never blocking.
    virtual void readTargets(TargetsDone done) = 0;
};

} // namespace nimbrel
