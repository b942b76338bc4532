#pragma once

#include "core/SystemResolver.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThreadPool>
#include <functional>

namespace nimbrel {

// What the system's resolver uses on Linux, read where NetworkManager says lookups go (its DnsManager's Mode, see
// NetworkManagerDns): with systemd-resolved, the servers it keeps for the device's link (where that link takes names
// without a routing domain) and its global ones, asked over D-Bus (org.freedesktop.resolve1); with NetworkManager's own
// dnsmasq, the servers NetworkManager hands it; otherwise, and where NetworkManager does not answer, the first three
// nameserver lines of /etc/resolv.conf, which hold for every device, or systemd-resolved's servers where those lines
// name its stub (127.0.0.53).
class LinuxSystemResolver final : public QObject, public SystemResolver
{
    Q_OBJECT

public:
    static constexpr char defaultResolvConf[] = "/etc/resolv.conf";
    // How long one reading may take, NetworkManager and systemd-resolved together.
    static constexpr int timeoutMs = 1000;
    // Of that, how long NetworkManager may take to say how it hands out DNS.
    static constexpr int networkManagerTimeoutMs = 500;

    // NetworkManager and systemd-resolved are asked on the system bus, which is first reached then.
    explicit LinuxSystemResolver(QString resolvConfPath = QString::fromLatin1(defaultResolvConf),
                                 QObject *parent = nullptr);

    void readServers(const QString &device, Done done) override;
    // Read off this thread (LookupTargetsReader), with the answer handed back on this object's thread; dropped when
    // this object is gone by then.
    void readTargets(TargetsDone done) override;

    // The servers of NetworkManager's DnsManager Configuration property as it comes over D-Bus (aa{sv}), each once,
    // or why they could not be read.
    static Servers configurationServers(const QVariant &configuration);

private:
    void readResolvConf(const QString &device, QDeadlineTimer deadline, Done done);
    // systemd-resolved's servers for the device, after the servers given: the link's where it takes names without
    // a routing domain (its DefaultRoute), and the global ones.
    void askResolved(const QString &device, QStringList before, QDeadlineTimer deadline, Done done);
    // Reads one property of systemd-resolved's interface ("Manager", "Link") and hands its value to `read`, or
    // says why it could not through `failed`.
    void getResolvedProperty(const QString &path, const QString &interface, const QString &name,
                             QDeadlineTimer deadline, std::function<void(const QVariant &)> read, Done failed);

    QString m_resolvConf;
    // Runs the readings of targets; waits for them when this object goes, before anything else of it does.
    QThreadPool m_pool;
};

} // namespace nimbrel
