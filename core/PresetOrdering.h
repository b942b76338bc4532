#pragma once

#include "core/DNSPreset.h"

#include <QList>

// Moves a preset within the user's list. Callers pass -1 for up and +1 for down; any offset is safe,
// including ones so large that position plus offset would overflow.
namespace nimbrel::PresetOrdering {

// The list with the first preset of this id and the one `by` places away exchanged; unchanged when
// either position is missing.
QList<DNSPreset> moving(const QList<DNSPreset> &presets, const QUuid &id, qint64 by);

// True exactly when moving with the same arguments exchanges two presets.
bool canMove(const QList<DNSPreset> &presets, const QUuid &id, qint64 by);

} // namespace nimbrel::PresetOrdering
