#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Which addresses the update checker may fetch from and open. The feed comes over https only; plain http is
// allowed to this computer's own loopback addresses, where nothing travels over a network.
namespace nimbrel::UpdateUrlPolicy {

// 127.0.0.0/8, ::1 (also as an IPv4-mapped address) and "localhost".
bool isLoopbackHost(const QString &host);

// Why the feed may not be fetched from url, or nothing when it may.
std::optional<QString> feedRefusal(const QUrl &url);

// Why a redirect from one address to another may not be followed, or nothing when it may: the target must be
// a feed address that may be fetched, and an https address never leads to a plain http one.
std::optional<QString> redirectRefusal(const QUrl &from, const QUrl &to);

// Whether a link from the feed may be handed to the web browser: http(s) with a host, nothing else.
bool mayOpenInBrowser(const QUrl &url);

} // namespace nimbrel::UpdateUrlPolicy
