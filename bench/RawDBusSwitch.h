#pragma once

#include "platform/linux/GObjectPtr.h"

#include <NetworkManager.h>
#include <QString>
#include <QStringList>
#include <expected>

namespace nimbrel::bench {

// The least a DNS switch of an active profile can cost over D-Bus: polkit's CheckAuthorization for the
// network right, then NetworkManager's Update2 with settings made beforehand, then Reapply on the device. The
// floor that the application's own switch is measured against.
class RawDBusSwitch
{
public:
    // Prepares the two settings to flip between for the profile active on this device; the error says why not.
    static std::expected<RawDBusSwitch, QString> prepare(const QString &deviceName, const QStringList &first,
                                                         const QStringList &second);

    // How long each call of the last run took, in microseconds.
    struct Steps
    {
        double authorizeUs = 0;
        double updateUs = 0;
        double reapplyUs = 0;
    };

    // One switch, to the first or the second settings, timing its calls into steps when given; the error is the
    // failing call's message.
    std::expected<void, QString> run(bool first, Steps *steps = nullptr) const;

private:
    GObjectPtr<GDBusConnection> m_bus;
    GVariantPtr m_subject;
    GVariantPtr m_first;
    GVariantPtr m_second;
    QByteArray m_profilePath;
    QByteArray m_devicePath;
};

} // namespace nimbrel::bench
