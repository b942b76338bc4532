/*
 * Turns a check's result into verdicts, keeping no state: servers and answers are paired by index,
 * while use by the system is a comparison of address sets, so order and repeats don't matter
 * there.
 */
#include "core/SwitchCheckRules.h"

#include "core/ServerEntry.h"

#include <QSet>

namespace nimbrel::SwitchCheckRules {

namespace {

QStringList serversWhere(const SwitchCheckResult &result, bool answered)
{
    QStringList found;
    // Answers stay empty after a lookup through the link, so both lists are then empty too.
    for (qsizetype i = 0; i < result.servers.size() && i < result.answers.size(); ++i) {
        if (result.answers.at(i).answered == answered)
            found.append(result.servers.at(i));
    }
    return found;
}

} // namespace

QStringList answering(const SwitchCheckResult &result)
{
    return serversWhere(result, true);
}

QStringList silent(const SwitchCheckResult &result)
{
    return serversWhere(result, false);
}

bool noneAnswered(const SwitchCheckResult &result)
{
    // Decided first, since without direct answers the test below would report silence even when
    // the lookup succeeded.
    if (result.throughLink)
        return !result.servers.isEmpty() && !result.throughLink->answered;
    return !result.servers.isEmpty() && answering(result).isEmpty();
}

std::chrono::microseconds slowestAnswer(const SwitchCheckResult &result)
{
    std::chrono::microseconds slowest{};
    for (const DNSQueryResult &answer : result.answers) {
        if (answer.answered)
            slowest = std::max(slowest, answer.elapsed);
    }
    return slowest;
}

bool isInUse(const QStringList &servers, const QStringList &systemServers)
{
    // The empty set is contained in any set, so it would otherwise pass as in use.
    if (servers.isEmpty())
        return false;
    QSet<QString> system;
    for (const QString &server : systemServers)
        system.insert(ServerEntry::comparableAddress(server));
    QSet<QString> wanted;
    for (const QString &server : servers)
        wanted.insert(ServerEntry::comparableAddress(server));
    // With A, B, C, D wanted, a system set of A, B, C passes below, but A, B fails.
    if (system.contains(wanted))
        return true;
    // A list longer than the C library asks is in use when the system asks as many servers as it can, all of them
    // from the list.
    return wanted.size() > mostServersAsked && system.size() == mostServersAsked && wanted.contains(system);
}

} // namespace nimbrel::SwitchCheckRules
