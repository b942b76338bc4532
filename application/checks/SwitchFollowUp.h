#pragma once

#include "application/checks/SwitchChecking.h"
#include "application/shared/Alert.h"
#include "core/DNSApplyNotice.h"
#include "core/DNSReadResult.h"
#include "core/DnsEncryption.h"
#include "core/NetworkServiceInfo.h"
#include "core/SwitchCheck.h"

#include <QHash>
#include <QObject>
#include <functional>

namespace nimbrel {

// What follows a DNS change that was made: the checks in the background (do the new servers answer, does the
// system use them), then a desktop notification that says how they went, and, when none of the new servers
// answered, a warning that offers to go back to the DNS the connection had before. When the system asks other
// servers than the new ones, it offers to make them the only ones: on the notification where the service shows
// buttons, else in a warning. It also remembers, for the
// menu, which connections the system does not take the new servers for.
class SwitchFollowUp : public QObject
{
    Q_OBJECT

public:
    // A change that was made.
    struct Change
    {
        NetworkServiceInfo service;
        QString choice;              // what was chosen: the preset's name, "Automatic (DHCP)", ...
        QStringList servers;         // the servers now written; empty for automatic DNS, which is not checked
        QStringList previousServers; // the DNS before the change: its servers, empty for automatic
        QString previousLabel;       // how the DNS before is called; empty when it could not be read
        DNSApplyNotice notice;       // what the change said about itself
        bool check = true;           // false: only the notification
        bool exclusive = false;      // the servers were made the only ones the system asks
        QList<NetworkServiceInfo> services =
            {}; // the connections, by whose names the others the system asks are called
        DnsEncryption encryption = DnsEncryption::none;         // what the servers now written ask for
        DnsEncryption previousEncryption = DnsEncryption::none; // what the DNS before the change asked for
    };

    // Writes a connection's earlier DNS again through the same gateway as every change: these servers with their
    // encryption, or automatic DNS for an empty list; it tells the user itself when that fails.
    using GoBack = std::function<void(const NetworkServiceInfo &service, const QStringList &servers,
                                      DnsEncryption encryption, const QString &label)>;

    // Writes the servers of a change again with the same encryption, now as the only ones the system asks; it tells
    // the user itself when that fails.
    using UseOnly = std::function<void(const NetworkServiceInfo &service, const QStringList &servers,
                                       DnsEncryption encryption, const QString &choice)>;

    SwitchFollowUp(SwitchChecking parts, AlertPresenter &alerts, GoBack goBack, UseOnly useOnly,
                   QObject *parent = nullptr);
    ~SwitchFollowUp() override;

    // Starts what follows the change; one still running for the same connection is dropped.
    void changed(const Change &change);

    // Whether the connection's title in the menu carries the warning sign: the last check found that the system
    // does not use the servers it still has.
    bool warns(const ServiceID &service, const DNSReadResult &current) const;
    bool isChecking(const ServiceID &service) const { return m_running.contains(service); }

Q_SIGNALS:
    // The checks of a change have ended (before the notification and any warning).
    void checked(const nimbrel::ServiceID &service, const nimbrel::SwitchCheckResult &result);

private:
    void conclude(const Change &change, const SwitchCheckResult &result);
    void notify(const Change &change, const SwitchCheckResult &result);
    // The notification with the offer to use only the new servers. Where notifications are off, or the service shows
    // no buttons, the warning that makes the offer instead, or (alertWithoutButtons false) the plain notification.
    void offerOnly(const Change &change, const SwitchCheckResult &result, bool alertWithoutButtons);
    void askToUseOnly(const Change &change, const SwitchCheckResult &result);

    SwitchChecking m_parts;
    AlertPresenter &m_alerts;
    GoBack m_goBack;
    UseOnly m_useOnly;
    QHash<ServiceID, SwitchCheck *> m_running; // children of this object
    QHash<ServiceID, QStringList> m_notInUse;  // the servers the system did not take, by connection
};

} // namespace nimbrel
