/*
 * Turns the outcome of a DNS change, or the state of NetworkManager, into translated text for the
 * user. The functions keep no state: each picks its sentence from the enum values in its argument,
 * and titles and bodies are separate calls on the same notice or error. The switches have no
 * default case; values without a sentence of their own break out to a last return, so there is a
 * text for each.
 */
#include "application/shared/ChangeTexts.h"

#include "application/shared/EncryptionTexts.h"
#include "application/shared/GlobalDnsTexts.h"

#include <QCoreApplication>

namespace nimbrel::ChangeTexts {

namespace {

// Free functions have no tr() of their own, so this one supplies the context. The string is the
// key under which translations are looked up; if it differs from the one in the translation files,
// the source text comes back untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::ChangeTexts", text);
}

} // namespace

QString unavailableText(NetworkStore::Availability availability)
{
    switch (availability) {
    case NetworkStore::Availability::notAnswering:
        return tr("NetworkManager did not answer in time.");
    case NetworkStore::Availability::notRunning:
    // Nothing is wrong in this state, so callers should ask only when the services are out of
    // reach; it would read as "not running".
    case NetworkStore::Availability::available:
        break;
    }
    return tr("NetworkManager is not running.");
}

QString noticeTitle(const DNSApplyNotice &notice)
{
    // The timing decides first: a notice that is both delayed and has servers left out gets this
    // title, and noticeText() still names those servers.
    if (notice.timing == DNSApplyNotice::Timing::nextConnect)
        return tr("DNS change saved");
    return tr("Some DNS servers were left out");
}

QString noticeText(const DNSApplyNotice &notice)
{
    // One line for the timing, if delayed, then one for each group left out. Servers A and B on a
    // connection without IPv4 give "Not used: A, B. This connection has IPv4 turned off." A notice
    // with neither gives an empty string.
    QStringList parts;
    if (notice.timing == DNSApplyNotice::Timing::nextConnect)
        parts.append(tr("The new DNS servers take effect when this connection next connects."));
    for (const DNSApplyNotice::LeftOut &leftOut : notice.leftOut) {
        const bool ipv4 = leftOut.family == DNSApplyNotice::LeftOut::Family::ipv4;
        QString why;
        switch (leftOut.reason) {
        case DNSApplyNotice::LeftOut::Reason::sharesNetwork:
            why = ipv4 ? tr("This connection shares its network with other devices and takes no IPv4 DNS servers.")
                       : tr("This connection shares its network with other devices and takes no IPv6 DNS servers.");
            break;
        case DNSApplyNotice::LeftOut::Reason::turnedOff:
            why = ipv4 ? tr("This connection has IPv4 turned off.") : tr("This connection has IPv6 turned off.");
            break;
        }
        // Both values go into one arg() call, so a percent sign within the server texts is not
        // taken for a placeholder.
        parts.append(tr("Not used: %1. %2").arg(leftOut.servers.join(QStringLiteral(", ")), why));
    }
    return parts.join(u'\n');
}

QString failureTitle()
{
    return tr("Couldn't change DNS");
}

// The detail has two roles: for configurationFailed it is the whole message, passed on as it came,
// while for invalidServer it is the address put into the sentence. The other kinds ignore it.
QString failureText(const DNSApplyError &error)
{
    switch (error.kind) {
    case DNSApplyError::Kind::unrecognizedService:
        return tr("That network service is no longer available. It may have been unplugged or disabled.");
    case DNSApplyError::Kind::configurationFailed:
        if (error.detail.isEmpty())
            return tr("NetworkManager refused the configuration change.");
        return error.detail;
    case DNSApplyError::Kind::notAuthorized:
        return tr("The system did not allow this account to change DNS. You need to be an administrator of this "
                  "computer to change DNS.");
    case DNSApplyError::Kind::authorizationNotGiven:
        return tr("The administrator password was not given, or it was not accepted. DNS was not changed.");
    case DNSApplyError::Kind::authorizationUnavailable:
        return tr("The system's authorization service (polkit) could not be asked. DNS was not changed.");
    case DNSApplyError::Kind::invalidServer:
        return tr("\"%1\" is not a valid IP address. Edit the preset in Settings to fix it.").arg(error.detail);
    case DNSApplyError::Kind::noAuthenticationAgent:
        return tr("No authentication agent is running to ask for an administrator password. Start your desktop's "
                  "polkit authentication agent (such as lxpolkit or polkit-gnome), then try again.");
    case DNSApplyError::Kind::setByConfiguration:
        return GlobalDnsTexts::configurationText();
    case DNSApplyError::Kind::encryptionUnavailable:
        return EncryptionTexts::unavailable();
    case DNSApplyError::Kind::cancelled:
        break;
    }
    // A cancelled prompt is never shown; should one arrive here anyway, it still reads sensibly.
    return tr("The change was cancelled.");
}

// False also for noAuthenticationAgent and authorizationUnavailable, where the request could not
// be put to anyone.
bool isAuthorizationRefused(const DNSApplyError &error)
{
    return error.kind == DNSApplyError::Kind::notAuthorized || error.kind == DNSApplyError::Kind::authorizationNotGiven;
}

} // namespace nimbrel::ChangeTexts
