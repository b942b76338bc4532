#pragma once

#include <QMetaType>
#include <QString>
#include <chrono>

namespace nimbrel {

// How one DNS query ended. The server answered when it sent a response that shows it resolves names: an address,
// no address of that type, or "no such name" (NXDOMAIN). A refusal, a server failure, an unreadable response, a
// network error and silence until the timeout are no answer; `error` then says which, for a person to read.
struct DNSQueryResult
{
    bool answered = false;
    std::chrono::microseconds elapsed{}; // from sending the query to its end (the timeout when it went unanswered)
    QString error;                       // empty when answered
    // The query did not reach a DNS server: it could not be sent (no route to the server) or the network said
    // that nothing takes it there. Unlike silence or a refusal this may pass within moments, as while a
    // connection's addresses and routes are set again.
    bool unreachable = false;

    static DNSQueryResult answer(std::chrono::microseconds elapsed) { return {true, elapsed, {}, false}; }
    static DNSQueryResult failure(QString error, std::chrono::microseconds elapsed = {})
    {
        return {false, elapsed, std::move(error), false};
    }
    static DNSQueryResult unreached(QString error, std::chrono::microseconds elapsed = {})
    {
        return {false, elapsed, std::move(error), true};
    }

    bool operator==(const DNSQueryResult &) const = default;
};

} // namespace nimbrel

Q_DECLARE_METATYPE(nimbrel::DNSQueryResult)
