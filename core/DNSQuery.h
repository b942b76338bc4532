#pragma once

#include <QString>
#include <chrono>

namespace nimbrel {

// One DNS question for one server: the address type (A) of `name`, asked of the server at `server` (an IPv4 or
// IPv6 address, no host name) on `port`, with recursion desired, as a resolver asks.
struct DNSQuery
{
    QString server;
    QString name;
    std::chrono::milliseconds timeout{2000}; // no answer within this time counts as none
    quint16 port = 53;

    bool operator==(const DNSQuery &) const = default;
};

} // namespace nimbrel
