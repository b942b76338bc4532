/*
 * Turns one Input into the menu's lines (describe) and the tooltip's text (toolTip), keeping
 * nothing between calls. The menu is built from top to bottom: header, notices, the block for all
 * networks, a block per connection, then the closing actions. Both kinds of block get their
 * choices from appendChoices, and each choice carries a PresetSelection that says what to apply
 * and where, so that handling it needs no look back at the input. The tooltip walks the same input
 * on its own, so a change in how a status reads may have to be made in both.
 */
#include "application/menu/StatusMenu.h"

#include "application/shared/ChangeTexts.h"
#include "application/shared/EncryptionTexts.h"
#include "application/shared/GlobalDnsTexts.h"
#include "application/shared/LookupTexts.h"
#include "core/PresetMatching.h"

#include <QCoreApplication>

namespace nimbrel::StatusMenu {

namespace {

QString tr(const char *text)
{
    // There is no QObject here to supply a context, so it is named by hand; translations are
    // looked up under exactly this string.
    return QCoreApplication::translate("nimbrel::StatusMenu", text);
}

MenuLine separator()
{
    return MenuLine{MenuLine::Kind::separator, {}, {}, false, MenuLine::State::off,
                    MenuLine::Action::none,    {}, {}, {},    false};
}

MenuLine disabledLine(const QString &title)
{
    return MenuLine{MenuLine::Kind::item,   title, {}, false, MenuLine::State::off,
                    MenuLine::Action::none, {},    {}, {},    false};
}

MenuLine noteLine(const QString &title)
{
    return MenuLine{MenuLine::Kind::note,   title, {}, false, MenuLine::State::off,
                    MenuLine::Action::none, {},    {}, {},    false};
}

MenuLine actionLine(const QString &title, MenuLine::Action action, const QString &shortcut = {})
{
    return MenuLine{MenuLine::Kind::item, title, {}, true, MenuLine::State::off, action, shortcut, {}, {}, false};
}

// The line starts out enabled; appendChoices disables it afterwards where its encryption cannot be
// had.
MenuLine selectionLine(const QString &title, MenuLine::State state, PresetSelection selection)
{
    return MenuLine{MenuLine::Kind::item, title, {},   true, state, MenuLine::Action::selectPreset, {},
                    std::move(selection), {},    false};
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
    // Reached for no match. The switch has no default, so that a compiler can warn when a new kind
    // is not handled.
    return MenuLine::State::off;
}

const QString separatorDot = QStringLiteral("  \u00b7  ");

// The servers a connection uses and, after them, the encryption it uses with them.
QString serversInUse(const DNSReadResult &dns)
{
    // Servers A and B with a mark M read "A, B", the dot, then "M"; with an empty mark the dot is
    // left out too.
    const QString servers = dns.servers.join(QStringLiteral(", "));
    const QString mark = EncryptionTexts::mark(dns.encryption);
    return mark.isEmpty() ? servers : servers + separatorDot + mark;
}

// The choices of one block, indented under its title line: a line per preset, marked as the preset matches the DNS
// in use, then "Automatic (DHCP)", marked as the caller says. Each applies to the service, or to every
// network for the All Networks block. Where encryption cannot be had (a reason is given), a preset that asks for it
// is disabled, with the reason in a note under it.
void appendChoices(QList<MenuLine> &lines, const QList<DNSPreset> &presets, const DNSReadResult &dns, bool automatic,
                   const ServiceID &service, bool allNetworks, const QString &noEncryptionReason, bool offersAutomatic)
{
    const QString indent = QStringLiteral("    ");
    // Looked up once for the whole block. It decides inUse, which one line at most gets, while the
    // state comes from matching each preset by itself, so a line can be marked on without being
    // the one in use.
    const std::optional<PresetMatching::InUse> used = PresetMatching::inUse(presets, dns);
    bool usedMarked = false;
    for (const DNSPreset &preset : presets) {
        MenuLine line =
            selectionLine(indent + preset.name, stateFor(PresetMatching::matchKind(preset, dns)),
                          PresetSelection{service, preset.servers, preset.name, allNetworks, preset.encryption});
        // Of two equal presets, the first is the one in use.
        line.inUse = !usedMarked && used && used->preset == preset;
        usedMarked = usedMarked || line.inUse;
        // A preset that asks for no encryption stays choosable even when a reason is given.
        const bool unavailable = preset.encryption != DnsEncryption::none && !noEncryptionReason.isEmpty();
        line.enabled = !unavailable;
        lines.append(std::move(line));
        if (unavailable)
            lines.append(noteLine(indent + indent + noEncryptionReason));
    }
    if (!offersAutomatic)
        return;
    // The empty server list is what makes this choice automatic, and the encryption stays at its
    // default, none. The selection's name goes without the indent, which is only for show.
    lines.append(selectionLine(indent + tr("Automatic (DHCP)"), automatic ? MenuLine::State::on : MenuLine::State::off,
                               PresetSelection{service, {}, tr("Automatic (DHCP)"), allNetworks}));
}

} // namespace

// A connection "Home" without configured DNS reads "Home", the dot and "DHCP"; with notInUse set,
// a warning sign follows. The status is plain text within the title, so the whole line is one
// string.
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
        status = serversInUse(dns);
        break;
    }
    const QString title = service.name + separatorDot + status;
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
                          {},
                          false});
    if (input.globalDns.set)
        lines.append(disabledLine(GlobalDnsTexts::overrideLine(input.globalDns)));
    lines.append(separator());

    // This block passes a reason against encryption even where encryption is supported, so a
    // preset that asks for it can be disabled here and still be choosable under a connection.
    if (input.allNetworks) {
        // The global servers are marked as a connection's are; "Automatic (DHCP)" is no global DNS at all.
        const DNSReadResult global =
            input.globalDns.set ? DNSReadResult::withServers(input.globalDns.servers) : DNSReadResult::notConfigured();
        const QString title = GlobalDnsTexts::allNetworksTitle(input.globalDns);
        lines.append(disabledLine(input.allNetworksNotInUse ? title + QStringLiteral("  \u26a0") : title));
        // A global DNS without servers is set all the same: Automatic stays unmarked. NetworkManager's global DNS
        // carries no encryption, on any system.
        appendChoices(lines, input.settings.presets, global, !input.globalDns.set, ServiceID(), true,
                      input.encryptionSupported ? tr("Encrypted DNS is set per connection only")
                                                : EncryptionTexts::unavailable(),
                      input.offersAutomatic);
        lines.append(separator());
    }

    // One of the two notices is shown at most: with the network unavailable, an empty list of
    // services is not reported as well. Neither notice ends the menu, and services that are in the
    // input are still listed below it.
    if (input.network != NetworkStore::Availability::available) {
        lines.append(disabledLine(ChangeTexts::unavailableText(input.network)));
        lines.append(separator());
    } else if (input.services.isEmpty()) {
        lines.append(disabledLine(tr("No network services selected")));
        lines.append(separator());
    }
    for (const ShownService &shown : input.services) {
        // Two findings lead to the same warning sign: the service's own notInUse flag, or a lookup
        // that found something about other servers. The title does not tell them apart; the
        // tooltip has the sentence for the second.
        lines.append(disabledLine(serviceTitle(
            shown.service, shown.dns, shown.notInUse || shown.others.kind != OtherServers::Finding::Kind::none)));
        // Automatic is marked only when no DNS is configured. For an unrecognized service it stays
        // unmarked, as its DNS is not known to be automatic. An empty reason means that encryption
        // can be had.
        appendChoices(lines, input.settings.presets, shown.dns, shown.dns.kind == DNSReadResult::Kind::notConfigured,
                      shown.service.id, false, input.encryptionSupported ? QString() : EncryptionTexts::unavailable(),
                      input.offersAutomatic);
        // Each block closes with its own separator, so the actions below need none before them,
        // whichever blocks were shown.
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
    // Unlike the menu, the tooltip says nothing when there are no services: it then holds just the
    // name and the notices that apply.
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
            // The name of the preset in use stands in for its servers, which are listed only when
            // no preset is found. With a preset "Work" in use, a connection "Home" reads "Home:
            // Work".
            uses = PresetMatching::nameInUse(input.settings.presets, shown.dns)
                       .value_or(shown.dns.servers.join(QStringLiteral(", ")));
            // Added after a preset's name as well as after listed servers, since the mark comes
            // from the DNS read and not from the preset.
            if (const QString mark = EncryptionTexts::mark(shown.dns.encryption); !mark.isEmpty())
                uses += separatorDot + mark;
            break;
        }
        const QString line = shown.service.name + QStringLiteral(": ") + uses;
        // The sign here depends on this sentence alone; the notInUse flag, which also marks the
        // menu's title, is not consulted.
        const QString others = LookupTexts::othersSentence(shown.others);
        lines.append(others.isEmpty() ? line : line + QStringLiteral("  \u26a0 ") + others);
    }
    return lines.join(u'\n');
}

} // namespace nimbrel::StatusMenu
