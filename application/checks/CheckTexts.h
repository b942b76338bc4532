#pragma once

#include "application/shared/Alert.h"
#include "core/DNSPreset.h"
#include "core/DNSReadResult.h"
#include "core/SwitchCheckResult.h"

#include <QList>
#include <QString>

// What the user reads about the checks after a switch, as pure functions: the alert when no new server answers,
// and the desktop notification that follows each change.
namespace nimbrel::CheckTexts {

// "1.1.1.1", "1.1.1.1 and 1.0.0.1", "9.9.9.9, 149.112.112.112 and 2620:fe::fe".
QString listed(const QStringList &items);

// What a connection's DNS is called: the name it goes by (PresetMatching::nameInUse), "Automatic (DHCP)", or its
// servers ("1.1.1.1, 1.0.0.1").
QString choiceLabel(const DNSReadResult &dns, const QList<DNSPreset> &presets);

// The warning when none of the new servers answered: "None of the servers of “Quad9” answered (9.9.9.9,
// 149.112.112.112).", or "The server of “Router” did not answer (192.168.88.1)." for a single one.
// and "Names may not resolve on Office LAN now.", with the buttons "Go Back to <previous>" and "Keep". Without a
// previous DNS to go back to, "Keep" alone.
Alert noAnswerAlert(const QString &choice, const QStringList &servers, const QString &serviceName,
                    const QString &previousLabel);

// The button that makes a connection's new servers the only ones the system asks: "Use Only These Servers".
QString useOnlyButton();
// The warning, where no notification can carry that button, that the system does not use the new servers alone:
// the notification's summary and body, with the buttons "Use Only These Servers" and "Keep".
Alert notInUseAlert(const QString &serviceName, const QString &choice, const SwitchCheckResult &result);

// The notification after a change: "Office LAN now uses Cloudflare".
QString notificationSummary(const QString &serviceName, const QString &choice);
// Its second line, on the checks: "1.1.1.1 and 1.0.0.1 answered in 12 ms. In use by the system.", with the
// servers that did not answer named, and in one sentence what the system uses when it is not the new servers. Asked
// through systemd-resolved (an encrypted preset): "Answered through systemd-resolved in 12 ms, over an encrypted
// connection. Encrypted, server identity checked. In use by the system."
QString notificationBody(const SwitchCheckResult &result);

// The sentence on the system's use alone: "In use by the system.", "Not in use: the system uses 9.9.9.9
// instead.", ...; empty when it was not checked. Where the system also or instead asks others, the sentence names
// them ("In use by the system. Lookups also go to Office VPN (10.8.0.1).").
QString inUseSentence(const SwitchCheckResult::InUse &inUse);

} // namespace nimbrel::CheckTexts
