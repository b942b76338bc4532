#include "application/settings/PresetInput.h"

#include "core/AppSettings.h"
#include "core/PresetRules.h"
#include "core/ServerEntry.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

namespace nimbrel::PresetInput {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

bool isBlankCharacter(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedOfBlanks(QStringView piece)
{
    qsizetype begin = 0;
    qsizetype end = piece.size();
    while (begin < end && isBlankCharacter(piece[begin]))
        ++begin;
    while (end > begin && isBlankCharacter(piece[end - 1]))
        --end;
    return piece.sliced(begin, end - begin).toString();
}

QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("nimbrel::PresetInput", text, disambiguation, n);
}

} // namespace

std::optional<QString> nameError(const QString &name)
{
    if (isBlank(name))
        return tr("Name cannot be empty");
    if (PresetRules::isNameTooLong(name))
        return tr("Name cannot be longer than %n characters", nullptr, int(PresetRules::maxNameLength));
    return std::nullopt;
}

QStringList serverEntries(const QString &text)
{
    QStringList entries;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        QString entry = trimmedOfBlanks(QStringView(text).sliced(start, i - start));
        if (!entry.isEmpty())
            entries.append(std::move(entry));
        start = i + 1;
    }
    return entries;
}

std::expected<QStringList, QString> servers(const QString &text)
{
    QStringList entries = serverEntries(text);
    if (entries.isEmpty())
        return std::unexpected(tr("At least one server is required"));
    if (PresetRules::hasTooManyServers(entries))
        return std::unexpected(tr("A preset cannot have more than %n servers", nullptr, int(PresetRules::maxServers)));
    for (const QString &entry : std::as_const(entries)) {
        if (ServerEntry::isValid(entry))
            continue;
        const ServerEntry::Parts parts = ServerEntry::split(entry);
        // Several servers on one line, as a list elsewhere would have them: say how this field takes them.
        static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
        const QStringList pieces = entry.split(separators, Qt::SkipEmptyParts);
        if (pieces.size() > 1 && std::ranges::all_of(pieces, &ServerEntry::isValid))
            return std::unexpected(tr("\"%1\" is more than one address: put one server on each line").arg(entry));
        if (!ServerEntry::isValid(parts.address))
            return std::unexpected(tr("\"%1\" is not a valid IP address").arg(parts.address));
        return std::unexpected(tr("\"%1\" is not a valid host name").arg(parts.tlsName));
    }
    return entries;
}

} // namespace nimbrel::PresetInput
