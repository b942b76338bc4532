#pragma once

#include "core/LinkResolver.h"

#include <QList>
#include <QStringList>

namespace nimbrel::test {

// A link resolver that ends each lookup at once with the next scripted outcome, the last one over and over (none
// scripted: an answer over an encrypted transport), and records the devices and names asked.
class ScriptedLinkResolver final : public LinkResolver
{
public:
    QList<LinkLookup> outcomes;
    QStringList devices;
    QStringList names;

    void lookUp(const QString &device, const QString &name, std::chrono::milliseconds, Done done) override
    {
        devices.append(device);
        names.append(name);
        const LinkLookup outcome =
            outcomes.size() > 1 ? outcomes.takeFirst()
                                : outcomes.value(0, LinkLookup{true, true, false, std::chrono::milliseconds(3), {}});
        done(outcome);
    }
};

} // namespace nimbrel::test
