#pragma once

#include "core/DNSPreset.h"

#include <QList>
#include <QStringList>

namespace nimbrel::test {

// The presets' names, in their order: what a test compares a list of presets by.
inline QStringList names(const QList<DNSPreset> &presets)
{
    QStringList names;
    for (const DNSPreset &preset : presets)
        names.append(preset.name);
    return names;
}

} // namespace nimbrel::test
