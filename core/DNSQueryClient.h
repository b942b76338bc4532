#pragma once

#include "core/DNSQuery.h"
#include "core/DNSQueryResult.h"

#include <functional>

namespace nimbrel {

// Sends single DNS queries without blocking: the platform's resolver library behind a small interface. It is used
// from one thread, whose event loop delivers the results.
class DNSQueryClient
{
public:
    using Ticket = quint64;
    using Done = std::function<void(const DNSQueryResult &)>;

    virtual ~DNSQueryClient() = default;

    // Sends the query and calls `done` exactly once with how it ended: later, from the event loop, never from
    // within send(), and never after cancel() or the client's end. A query the client cannot send at all (the
    // server is no address) ends the same way, as a failure.
    virtual Ticket send(const DNSQuery &query, Done done) = 0;
    // Stops a query that has not ended; its `done` is never called. A finished or unknown ticket is ignored.
    virtual void cancel(Ticket ticket) = 0;
};

} // namespace nimbrel
