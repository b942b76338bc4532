#pragma once

#include "core/DNSPreset.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace nimbrel::test {

// A preset of a new id with this name and these servers, as adding one makes it.
inline DNSPreset preset(const QString &name, const QStringList &servers = {})
{
    return DNSPreset{QUuid::createUuid(), name, servers};
}

} // namespace nimbrel::test
