#pragma once

#include "core/SystemResolver.h"

#include <QTest>
#include <optional>

namespace nimbrel::test {

// Reads what the resolver says for the device and waits for it, at most 5 s.
inline SystemResolver::Servers readServersNow(SystemResolver &resolver, const QString &device)
{
    std::optional<SystemResolver::Servers> answer;
    resolver.readServers(device, [&answer](const SystemResolver::Servers &servers) { answer = servers; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000))
        return std::unexpected(QStringLiteral("no answer within 5 s"));
    return *answer;
}

// Reads where the resolver sends names without a routing domain and waits for it, at most 5 s.
inline SystemResolver::Targets readTargetsNow(SystemResolver &resolver)
{
    std::optional<SystemResolver::Targets> answer;
    resolver.readTargets([&answer](const SystemResolver::Targets &targets) { answer = targets; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000))
        return std::unexpected(QStringLiteral("no answer within 5 s"));
    return *answer;
}

} // namespace nimbrel::test
