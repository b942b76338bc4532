#pragma once

#include "core/AuthorizationRef.h"
#include "core/DNSApplyError.h"
#include "core/GlobalDnsState.h"

#include <QStringList>
#include <expected>

namespace nimbrel {

// The system's one DNS configuration for every connection, where the network service has one: read, set and
// cleared as a whole.
class GlobalDns
{
public:
    using State = std::expected<GlobalDnsState, QString>;

    virtual ~GlobalDns() = default;

    // The configuration as last known, or why it could not be read. An implementation that follows the service's
    // changes answers from what it holds and asks the service nothing.
    virtual State state() = 0;

    // Whether a global configuration reaches the resolver the system uses: where it does not, setting one only
    // keeps connections' own servers from taking effect.
    virtual bool reachesResolver() = 0;

    // Makes these servers the configuration for every name, or clears it for an empty list, under the
    // authorization. A refusal because configuration files set it is a failure of kind setByConfiguration.
    virtual std::expected<void, DNSApplyError> write(const QStringList &servers, AuthorizationRef authorization) = 0;
};

} // namespace nimbrel
