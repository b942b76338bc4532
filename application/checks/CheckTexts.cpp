#include "application/checks/CheckTexts.h"

#include "application/shared/EncryptionTexts.h"
#include "application/shared/LookupTexts.h"
#include "core/PresetMatching.h"
#include "core/SwitchCheckRules.h"

#include <QCoreApplication>
#include <algorithm>

namespace nimbrel::CheckTexts {

namespace {

QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("nimbrel::CheckTexts", text, disambiguation, n);
}

// "12 ms"; an answer within the first millisecond reads "under 1 ms".
QString duration(std::chrono::microseconds elapsed)
{
    if (elapsed < std::chrono::milliseconds(1))
        return tr("under 1 ms");
    return tr("%1 ms").arg((elapsed.count() + 500) / 1000);
}

// The lookup through the system's resolver on the connection's link, then what the encryption gives.
QString linkSentence(const SwitchCheckResult &result)
{
    const LinkLookup &lookup = *result.throughLink;
    QString sentence;
    if (!lookup.answered)
        sentence = tr("No answer through systemd-resolved: %1").arg(lookup.error);
    else if (lookup.encrypted)
        sentence =
            tr("Answered through systemd-resolved in %1, over an encrypted connection.").arg(duration(lookup.elapsed));
    else
        sentence = tr("Answered through systemd-resolved in %1, not encrypted.").arg(duration(lookup.elapsed));
    const QString label = EncryptionTexts::label(result.encryption, lookup.identityChecked);
    return label.isEmpty() ? sentence : sentence + u' ' + label + u'.';
}

QString answersSentence(const SwitchCheckResult &result)
{
    if (result.throughLink)
        return linkSentence(result);
    const QStringList answering = SwitchCheckRules::answering(result);
    const QStringList silent = SwitchCheckRules::silent(result);
    // The verb agrees with how many servers the list names ("10.0.0.1 und 10.0.0.2 haben ...").
    if (answering.isEmpty())
        return tr("%1 did not answer.", nullptr, int(silent.size())).arg(listed(silent));
    const QString answered = tr("%1 answered in %2", nullptr, int(answering.size()))
                                 .arg(listed(answering), duration(SwitchCheckRules::slowestAnswer(result)));
    if (silent.isEmpty())
        return answered + u'.';
    return answered + tr("; %1 did not answer.", nullptr, int(silent.size())).arg(listed(silent));
}

} // namespace

QString listed(const QStringList &items)
{
    if (items.size() <= 1)
        return items.value(0);
    return tr("%1 and %2").arg(items.first(items.size() - 1).join(QStringLiteral(", ")), items.last());
}

QString choiceLabel(const DNSReadResult &dns, const QList<DNSPreset> &presets)
{
    switch (dns.kind) {
    case DNSReadResult::Kind::notConfigured:
        return tr("Automatic (DHCP)");
    case DNSReadResult::Kind::unrecognizedService:
        return {};
    case DNSReadResult::Kind::servers:
        break;
    }
    return PresetMatching::nameInUse(presets, dns).value_or(dns.servers.join(QStringLiteral(", ")));
}

Alert noAnswerAlert(const QString &choice, const QStringList &servers, const QString &serviceName,
                    const QString &previousLabel)
{
    QStringList buttons;
    if (!previousLabel.isEmpty())
        buttons.append(tr("Go Back to %1").arg(previousLabel));
    buttons.append(tr("Keep"));
    return Alert{(servers.size() == 1 ? tr("The server of \u201c%1\u201d did not answer (%2).")
                                      : tr("None of the servers of \u201c%1\u201d answered (%2)."))
                     .arg(choice, servers.join(QStringLiteral(", "))),
                 tr("Names may not resolve on %1 now.").arg(serviceName), Alert::Style::warning, buttons};
}

QString useOnlyButton()
{
    return tr("Use Only These Servers");
}

Alert notInUseAlert(const QString &serviceName, const QString &choice, const SwitchCheckResult &result)
{
    return Alert{notificationSummary(serviceName, choice),
                 notificationBody(result),
                 Alert::Style::warning,
                 {useOnlyButton(), tr("Keep")}};
}

QString notificationSummary(const QString &serviceName, const QString &choice)
{
    return tr("%1 now uses %2").arg(serviceName, choice);
}

QString notificationBody(const SwitchCheckResult &result)
{
    if (result.servers.isEmpty())
        return {};
    const QString inUse = inUseSentence(result.inUse);
    return inUse.isEmpty() ? answersSentence(result) : answersSentence(result) + u' ' + inUse;
}

QString inUseSentence(const SwitchCheckResult::InUse &inUse)
{
    using State = SwitchCheckResult::InUse::State;
    switch (inUse.state) {
    case State::notChecked:
        break;
    case State::inUse:
        if (!inUse.others.isEmpty()) {
            return tr("In use by the system.") + u' ' +
                   LookupTexts::othersSentence({OtherServers::Finding::Kind::also, inUse.others});
        }
        return tr("In use by the system.");
    case State::elsewhere:
        // Named where they are someone's; servers of no connection are what the system uses, as below.
        if (std::ranges::any_of(inUse.others, [](const LookupTarget &other) {
                return other.source != LookupTarget::Source::resolver;
            })) {
            return tr("Not in use.") + u' ' +
                   LookupTexts::othersSentence({OtherServers::Finding::Kind::instead, inUse.others});
        }
        if (inUse.systemServers.isEmpty())
            return tr("Not in use: the system lists no DNS servers for this connection.");
        return tr("Not in use: the system uses %1 instead.").arg(listed(inUse.systemServers));
    case State::unreadable:
        return tr("Whether the system uses them is unknown: %1").arg(inUse.error);
    }
    return {};
}

} // namespace nimbrel::CheckTexts
