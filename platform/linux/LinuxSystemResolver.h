#pragma once

#include "core/SystemResolver.h"

#include <QObject>

namespace nimbrel {

// What the system's resolver uses on Linux. Where /etc/resolv.conf sends names to systemd-resolved's stub
// (127.0.0.53), the DNS servers that systemd-resolved keeps for the device's link, and its global ones, asked
// over D-Bus (org.freedesktop.resolve1) with a bounded wait; otherwise the file's own nameserver lines, which
// then hold for every device.
class LinuxSystemResolver final : public QObject, public SystemResolver
{
    Q_OBJECT

public:
    static constexpr char defaultResolvConf[] = "/etc/resolv.conf";
    // How long systemd-resolved may take to answer.
    static constexpr int resolvedTimeoutMs = 1000;

    // systemd-resolved is asked on the system bus, which is first reached then.
    explicit LinuxSystemResolver(QString resolvConfPath = QString::fromLatin1(defaultResolvConf),
                                 QObject *parent = nullptr);

    void readServers(const QString &device, Done done) override;

private:
    void askResolved(const QString &device, Done done);

    QString m_resolvConf;
};

} // namespace nimbrel
