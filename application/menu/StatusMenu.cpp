#include "application/menu/StatusMenu.h"

#include "application/ChangeTexts.h"
#include "application/GlobalDnsTexts.h"
#include "application/LookupTexts.h"
#include "core/PresetMatching.h"

#include <QCoreApplication>

namespace nimbrel::StatusMenu {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::StatusMenu", text);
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

// The choices of one block, indented under its title line: a line per preset, marked as the preset matches the DNS
// in use, then "Automatic (DHCP)", marked as the caller says. Each applies to the service, or to every
// network for the All Networks block.
void appendChoices(QList<MenuLine> &lines, const QList<DNSPreset> &presets, const DNSReadResult &dns, bool automatic,
                   const ServiceID &service, bool allNetworks)
{
    const QString indent = QStringLiteral("    ");
    for (const DNSPreset &preset : presets) {
        lines.append(
            selectionLine(indent + preset.name, stateFor(PresetMatching::matchKind(preset, dns)),
                          PresetSelection{service, preset.servers, preset.name, allNetworks, preset.encryption}));
    }
    lines.append(selectionLine(indent + tr("Automatic (DHCP)"), automatic ? MenuLine::State::on : MenuLine::State::off,
                               PresetSelection{service, {}, tr("Automatic (DHCP)"), allNetworks}));
}

} // namespace

QString serviceTitle(const NetworkServiceInfo &service, const DNSReadResult &dns, bool notInUse)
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
    const QString title = service.name + QStringLiteral("  \u00b7  ") + status;
    return notInUse ? title + QStringLiteral("  \u26a0") : title;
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
    if (input.globalDns.set)
        lines.append(disabledLine(GlobalDnsTexts::overrideLine(input.globalDns)));
    lines.append(separator());

    if (input.allNetworks) {
        // The global servers are marked as a connection's are; "Automatic (DHCP)" is no global DNS at all.
        const DNSReadResult global =
            input.globalDns.set ? DNSReadResult::withServers(input.globalDns.servers) : DNSReadResult::notConfigured();
        const QString title = GlobalDnsTexts::allNetworksTitle(input.globalDns);
        lines.append(disabledLine(input.allNetworksNotInUse ? title + QStringLiteral("  \u26a0") : title));
        // A global DNS without servers is set all the same: Automatic stays unmarked.
        appendChoices(lines, input.settings.presets, global, !input.globalDns.set, ServiceID(), true);
        lines.append(separator());
    }

    if (input.network != NetworkStore::Availability::available) {
        lines.append(disabledLine(ChangeTexts::unavailableText(input.network)));
        lines.append(separator());
    } else if (input.services.isEmpty()) {
        lines.append(disabledLine(tr("No network services selected")));
        lines.append(separator());
    }
    for (const ShownService &shown : input.services) {
        lines.append(disabledLine(serviceTitle(
            shown.service, shown.dns, shown.notInUse || shown.others.kind != OtherServers::Finding::Kind::none)));
        appendChoices(lines, input.settings.presets, shown.dns, shown.dns.kind == DNSReadResult::Kind::notConfigured,
                      shown.service.id, false);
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
        lines.append(ChangeTexts::unavailableText(input.network));
    if (input.globalDns.set)
        lines.append(GlobalDnsTexts::overrideLine(input.globalDns));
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
        const QString line = shown.service.name + QStringLiteral(": ") + uses;
        const QString others = LookupTexts::othersSentence(shown.others);
        lines.append(others.isEmpty() ? line : line + QStringLiteral("  \u26a0 ") + others);
    }
    return lines.join(u'\n');
}

} // namespace nimbrel::StatusMenu
