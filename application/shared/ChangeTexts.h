#pragma once

#include "core/DNSApplyError.h"
#include "core/DNSApplyNotice.h"
#include "core/NetworkStore.h"

#include <QString>

// What the user reads about a DNS change and about NetworkManager being out of reach, as pure functions: the
// tray's alerts and menu and the command line's messages say the same.
namespace nimbrel::ChangeTexts {

// Why no service can be listed: "NetworkManager is not running." or "NetworkManager did not answer in time.".
QString unavailableText(NetworkStore::Availability availability);

// Shown when a change was made but not quite as asked (an informational alert in the tray, a message from the
// command line): "DNS change saved" when it takes effect at the next connect, else "Some DNS servers were left
// out", with this informative text.
QString noticeTitle(const DNSApplyNotice &notice);
QString noticeText(const DNSApplyNotice &notice);

// Shown when a change fails: "Couldn't change DNS" with this informative text.
QString failureTitle();
QString failureText(const DNSApplyError &error);

// Whether the failure is authorization refused or not given (not cancelled): the administrator right was not
// granted.
bool isAuthorizationRefused(const DNSApplyError &error);

} // namespace nimbrel::ChangeTexts
