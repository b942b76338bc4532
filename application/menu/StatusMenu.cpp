#include "application/menu/StatusMenu.h"

#include "core/PresetMatching.h"

#include <QCoreApplication>

namespace nimbrel::StatusMenu {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StatusMenu", text);
}

MenuLine separator()
{
    return MenuLine{MenuLine::Kind::separator, {}, {}, false, MenuLine::State::off, MenuLine::Action::none, {}, {}, {}};
}

MenuLine disabledLine(const QString &title)
{
    return MenuLine{MenuLine::Kind::item, title, {}, false, MenuLine::State::off, MenuLine::Action::none, {}, {}, {}};
}

MenuLine actionLine(const QString &title, MenuLine::Action action, const QString &shortcut = {})
{
    return MenuLine{MenuLine::Kind::item, title, {}, true, MenuLine::State::off, action, shortcut, {}, {}};
}

MenuLine selectionLine(const QString &title, MenuLine::State state, PresetSelection selection)
{
    return MenuLine{MenuLine::Kind::item, title, {}, true, state, MenuLine::Action::selectPreset, {},
                    std::move(selection), {}};
}

MenuLine::State stateFor(PresetMatchKind kind)
{
    switch (kind) {
    case PresetMatchKind::exact:
        return MenuLine::State::on;
    case PresetMatchKind::partial:
        return MenuLine::State::mixed;
    case PresetMatchKind::none:
        break;
    }
    return MenuLine::State::off;
}

} // namespace

QString serviceTitle(const NetworkServiceInfo &service, const DNSReadResult &dns)
{
    QString status;
    switch (dns.kind) {
    case DNSReadResult::Kind::notConfigured:
        status = QStringLiteral("DHCP");
        break;
    case DNSReadResult::Kind::unrecognizedService:
        status = tr("unavailable");
        break;
    case DNSReadResult::Kind::servers:
        status = dns.servers.join(QStringLiteral(", "));
        break;
    }
    return service.name + QStringLiteral("  \u00b7  ") + status;
}

QList<MenuLine> describe(const Input &input)
{
    QList<MenuLine> lines;
    lines.append(MenuLine{MenuLine::Kind::header,
                          QStringLiteral("Nimbrel"),
                          input.version,
                          false,
                          MenuLine::State::off,
                          MenuLine::Action::none,
                          {},
                          {},
                          {}});
    lines.append(separator());

    if (input.network != NetworkStore::Availability::available) {
        lines.append(disabledLine(unavailableText(input.network)));
        lines.append(separator());
    } else if (input.services.isEmpty()) {
        lines.append(disabledLine(tr("No network services selected")));
        lines.append(separator());
    }
    const QString indent = QStringLiteral("    ");
    for (const ShownService &shown : input.services) {
        lines.append(disabledLine(serviceTitle(shown.service, shown.dns)));
        for (const DNSPreset &preset : input.settings.presets) {
            lines.append(selectionLine(indent + preset.name, stateFor(PresetMatching::matchKind(preset, shown.dns)),
                                       PresetSelection{shown.service.id, preset.servers}));
        }
        const bool automatic = shown.dns.kind == DNSReadResult::Kind::notConfigured;
        lines.append(selectionLine(indent + tr("Automatic (DHCP)"),
                                   automatic ? MenuLine::State::on : MenuLine::State::off,
                                   PresetSelection{shown.service.id, {}}));
        lines.append(separator());
    }

    lines.append(actionLine(tr("Check for Updates\u2026"), MenuLine::Action::checkForUpdates));
    if (input.offersSettings)
        lines.append(actionLine(tr("Settings\u2026"), MenuLine::Action::openSettings, QStringLiteral("Ctrl+,")));
    lines.append(actionLine(tr("Quit Nimbrel"), MenuLine::Action::quit, QStringLiteral("Ctrl+Q")));
    return lines;
}

QString toolTip(const Input &input)
{
    QStringList lines{QStringLiteral("Nimbrel")};
    if (input.network != NetworkStore::Availability::available)
        lines.append(unavailableText(input.network));
    for (const ShownService &shown : input.services) {
        QString uses;
        switch (shown.dns.kind) {
        case DNSReadResult::Kind::notConfigured:
            uses = tr("Automatic");
            break;
        case DNSReadResult::Kind::unrecognizedService:
            uses = tr("unavailable");
            break;
        case DNSReadResult::Kind::servers:
            uses = shown.dns.servers.join(QStringLiteral(", "));
            for (const DNSPreset &preset : input.settings.presets) {
                if (!preset.name.isEmpty() && PresetMatching::matchKind(preset, shown.dns) == PresetMatchKind::exact) {
                    uses = preset.name;
                    break;
                }
            }
            break;
        }
        lines.append(shown.service.name + QStringLiteral(": ") + uses);
    }
    return lines.join(u'\n');
}

QString unavailableText(NetworkStore::Availability availability)
{
    switch (availability) {
    case NetworkStore::Availability::notAnswering:
        return tr("NetworkManager did not answer in time.");
    case NetworkStore::Availability::notRunning:
    case NetworkStore::Availability::available:
        break;
    }
    return tr("NetworkManager is not running.");
}

QString noticeTitle(const DNSApplyNotice &notice)
{
    if (notice.timing == DNSApplyNotice::Timing::nextConnect)
        return tr("DNS change saved");
    return tr("Some DNS servers were left out");
}

QString noticeText(const DNSApplyNotice &notice)
{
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
        parts.append(tr("Not used: %1. ").arg(leftOut.servers.join(QStringLiteral(", "))) + why);
    }
    return parts.join(u'\n');
}

QString failureTitle()
{
    return tr("Couldn't change DNS");
}

QString failureText(const DNSApplyError &error)
{
    switch (error.kind) {
    case DNSApplyError::Kind::unrecognizedService:
        return tr("That network service is no longer available. It may have been unplugged or disabled.");
    case DNSApplyError::Kind::configurationFailed:
        if (error.detail.isEmpty())
            return tr("NetworkManager refused the configuration change.");
        if (error.detail.startsWith(QLatin1StringView("Authorization failed")))
            return error.detail + tr(" You need to be an administrator of this computer to change DNS.");
        return error.detail;
    case DNSApplyError::Kind::invalidServer:
        return u'"' + error.detail + tr("\" is not a valid IP address. ") +
               tr("Edit the preset in Settings to fix it.");
    case DNSApplyError::Kind::noAuthenticationAgent:
        return tr("No authentication agent is running to ask for an administrator password.") +
               tr(" Start your desktop's polkit authentication agent (such as lxpolkit or polkit-gnome), then try "
                  "again.");
    case DNSApplyError::Kind::cancelled:
        break;
    }
    // A cancelled prompt is never shown; should one arrive here anyway, it still reads sensibly.
    return tr("The change was cancelled.");
}

} // namespace nimbrel::StatusMenu
