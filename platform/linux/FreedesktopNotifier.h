#pragma once

#include "core/DesktopNotifier.h"

#include <QObject>
#include <optional>

namespace nimbrel {

// Desktop notifications through the freedesktop.org notification service (org.freedesktop.Notifications) on the
// session bus. Every call is asynchronous with a bounded wait, so a missing or hung service only means that
// nothing is shown. A new notice replaces the one this object showed before, instead of piling up. Texts are
// plain: where the service reads markup in the body, the body is escaped.
class FreedesktopNotifier final : public QObject, public DesktopNotifier
{
    Q_OBJECT

public:
    static constexpr int timeoutMs = 5000;

    // The session bus is first reached at the first notice.
    explicit FreedesktopNotifier(QObject *parent = nullptr);

    void notify(const QString &summary, const QString &body) override;

private:
    void send(const QString &summary, const QString &body);

    std::optional<bool> m_bodyMarkup; // known once the service told its capabilities
    bool m_askingCapabilities = false;
    std::optional<std::pair<QString, QString>> m_waiting; // the latest notice while the capabilities are asked
    uint m_shownID = 0;
};

} // namespace nimbrel
