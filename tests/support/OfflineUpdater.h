#pragma once

#include "application/updates/Updater.h"

#include <QSettings>
#include <QString>
#include <memory>

namespace nimbrel::test {

// An updater that never reaches the network, whatever feed the build was configured with.
inline std::unique_ptr<Updater> offlineUpdater(QSettings &settings, AlertPresenter &alerts)
{
    settings.setValue(QStringLiteral("updates/feedUrl"), QString());
    return std::make_unique<Updater>(settings, alerts);
}

} // namespace nimbrel::test
