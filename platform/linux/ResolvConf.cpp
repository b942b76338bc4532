#include "platform/linux/ResolvConf.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cctype>
#include <optional>

namespace nimbrel::ResolvConf {

namespace {

// The address as the C library reads it: IPv4 also in the short and octal forms inet_aton takes, IPv6 with an
// optional scope after '%'.
std::optional<QString> address(const QByteArray &word)
{
    std::array<char, INET6_ADDRSTRLEN> spelled{};
    // inet_aton would also take an address followed by a carriage return or another space; the C library does not.
    const bool spaced = std::ranges::any_of(word, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    in_addr v4{};
    if (!spaced && inet_aton(word.constData(), &v4) != 0 && inet_ntop(AF_INET, &v4, spelled.data(), spelled.size()))
        return QString::fromLatin1(spelled.data());
    const qsizetype scopeAt = word.indexOf('%');
    const QByteArray bare = scopeAt < 0 ? word : word.left(scopeAt);
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.constData(), &v6) != 1 || !inet_ntop(AF_INET6, &v6, spelled.data(), spelled.size()))
        return std::nullopt;
    return QString::fromLatin1(spelled.data()) + (scopeAt < 0 ? QString() : QString::fromUtf8(word.mid(scopeAt)));
}

} // namespace

QStringList nameservers(const QByteArray &contents)
{
    static constexpr QByteArrayView keyword("nameserver");
    QStringList servers;
    for (const QByteArray &line : contents.split('\n')) {
        if (!line.startsWith(keyword) || line.size() == keyword.size())
            continue;
        const char after = line.at(keyword.size());
        if (after != ' ' && after != '\t')
            continue;
        qsizetype start = keyword.size();
        while (start < line.size() && (line.at(start) == ' ' || line.at(start) == '\t'))
            ++start;
        qsizetype end = start;
        while (end < line.size() && line.at(end) != ' ' && line.at(end) != '\t' && line.at(end) != '\0')
            ++end;
        if (const std::optional<QString> server = address(line.mid(start, end - start)))
            servers.append(*server);
    }
    return servers;
}

QStringList asked(const QStringList &nameservers)
{
    return nameservers.first(std::min(nameservers.size(), maxNameservers));
}

bool pointsAtResolved(const QStringList &nameservers)
{
    return nameservers.contains(QLatin1String(resolvedStub));
}

QStringList withoutStub(const QStringList &nameservers)
{
    QStringList servers = nameservers;
    servers.removeAll(QLatin1String(resolvedStub));
    return servers;
}

} // namespace nimbrel::ResolvConf
