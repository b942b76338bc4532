#pragma once

#include "core/DesktopNotifier.h"
#include "core/SystemResolver.h"

#include <QList>

namespace nimbrel::test {

// A system resolver that answers each read at once with the next scripted reading, the last one over and over
// (none scripted: an empty list), and counts the reads and the devices asked for; targets alike.
class ScriptedSystemResolver final : public SystemResolver
{
public:
    QList<Servers> readings;
    QStringList devices;
    // The readings of targets, in the same way: the last one over and over, none scripted an empty list.
    QList<Targets> targetReadings;
    int targetReads = 0;

    void readServers(const QString &device, Done done) override
    {
        devices.append(device);
        const Servers reading = readings.size() > 1 ? readings.takeFirst() : readings.value(0, QStringList());
        done(reading);
    }

    void readTargets(TargetsDone done) override
    {
        ++targetReads;
        const Targets reading =
            targetReadings.size() > 1 ? targetReadings.takeFirst() : targetReadings.value(0, QList<LookupTarget>());
        done(reading);
    }
};

// Records every notice instead of showing it.
class RecordingNotifier final : public DesktopNotifier
{
public:
    struct Notice
    {
        QString summary;
        QString body;
        bool operator==(const Notice &) const = default;
    };
    QList<Notice> shown;

    void notify(const QString &summary, const QString &body) override
    {
        shown.append({summary, body});
        press = {};
    }

    // Whether the service shows buttons; a notice with one is recorded in shown (its button in buttons) and
    // press() presses it; without, nothing is shown and the caller is told at once.
    bool showsButtons = false;
    QStringList buttons;
    std::function<void()> press;

    void notify(const QString &summary, const QString &body, const QString &button, std::function<void()> invoked,
                std::function<void()> cannotOffer) override
    {
        if (!showsButtons) {
            cannotOffer();
            return;
        }
        shown.append({summary, body});
        buttons.append(button);
        press = std::move(invoked);
    }
};

} // namespace nimbrel::test
