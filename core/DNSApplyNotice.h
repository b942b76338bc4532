#pragma once

#include <QList>
#include <QStringList>

namespace nimbrel {

// What the user should know about a DNS change that was made. It carries no wording of its own: the menu turns
// it into text.
struct DNSApplyNotice
{
    // When the connection starts using the new servers.
    enum class Timing {
        now,        // at once, or at its next connect when it is not connected now
        nextConnect // saved, but the connection keeps its old servers until it next connects
    };

    // Servers of one address family that were left out because the connection takes no DNS for that family.
    struct LeftOut
    {
        enum class Family { ipv4, ipv6 };
        enum class Reason { turnedOff, sharesNetwork };

        Family family = Family::ipv4;
        Reason reason = Reason::turnedOff;
        QStringList servers;

        bool operator==(const LeftOut &) const = default;
    };

    Timing timing = Timing::now;
    QList<LeftOut> leftOut;

    // Whether there is nothing to tell: the change is in effect with every server.
    bool isQuiet() const { return timing == Timing::now && leftOut.isEmpty(); }
    // The servers a change that asked for these wrote: each once, as NetworkConfig::apply asks for them, in their
    // order and first spelling, without those left out.
    QStringList written(const QStringList &asked) const;
    bool operator==(const DNSApplyNotice &) const = default;
};

} // namespace nimbrel
