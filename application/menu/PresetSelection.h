#pragma once

#include "core/ServiceID.h"

#include <QMetaType>
#include <QStringList>

namespace nimbrel {

// What one preset line or Automatic line of the menu applies: these servers to this service. An empty
// list means automatic DNS. The choice is what the line is called: the preset's name, or "Automatic (DHCP)".
struct PresetSelection
{
    ServiceID service;
    QStringList servers;
    QString choice;

    bool operator==(const PresetSelection &) const = default;
};

} // namespace nimbrel

Q_DECLARE_METATYPE(nimbrel::PresetSelection)
