#include "core/ServerEntry.h"

#include "core/AddressValidator.h"

namespace nimbrel::ServerEntry {

namespace {

constexpr qsizetype maxLabelLength = 63;
constexpr qsizetype maxNameLength = 253;

bool isLabelCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

bool isLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > maxLabelLength || label.front() == u'-' || label.back() == u'-')
        return false;
    for (const QChar c : label) {
        if (!isLabelCharacter(c))
            return false;
    }
    return true;
}

} // namespace

Parts split(const QString &text)
{
    const qsizetype mark = text.indexOf(u'#');
    if (mark < 0)
        return {text, {}};
    return {text.first(mark), text.sliced(mark + 1)};
}

QString joined(const QString &address, const QString &tlsName)
{
    return tlsName.isEmpty() ? address : address + u'#' + tlsName;
}

bool isHostName(QStringView name)
{
    if (name.isEmpty() || name.size() > maxNameLength)
        return false;
    for (const QStringView label : name.tokenize(u'.')) {
        if (!isLabel(label))
            return false;
    }
    return true;
}

bool isValid(const QString &text)
{
    const Parts parts = split(text);
    if (!AddressValidator::isValid(parts.address))
        return false;
    return !text.contains(u'#') || isHostName(parts.tlsName);
}

QString comparable(const QString &text)
{
    const Parts parts = split(text);
    const std::optional<QString> address = AddressValidator::canonical(parts.address);
    if (!address)
        return text;
    return text.contains(u'#') ? *address + u'#' + parts.tlsName.toLower() : *address;
}

QString comparableAddress(const QString &text)
{
    return AddressValidator::comparable(address(text));
}

QStringList withoutRepeats(const QStringList &servers)
{
    return AddressValidator::withoutRepeats(servers, comparable);
}

QStringList addresses(const QStringList &servers)
{
    QStringList result;
    result.reserve(servers.size());
    for (const QString &server : servers)
        result.append(address(server));
    return result;
}

bool hasTlsNames(const QStringList &servers)
{
    for (const QString &server : servers) {
        if (!tlsName(server).isEmpty())
            return true;
    }
    return false;
}

} // namespace nimbrel::ServerEntry
