#pragma once

#include "core/AuthorizationRef.h"
#include "core/NetworkPreferences.h"

#include <memory>

namespace nimbrel {

// The system's network configuration store. Each open gives an independent view of the current state.
class NetworkStore
{
public:
    virtual ~NetworkStore() = default;

    // Whether the store can be read at all.
    enum class Availability {
        available,
        notRunning,  // the service behind the store is not running or cannot be reached
        notAnswering // it runs but did not answer in time
    };
    virtual Availability availability() = 0;

    // A read-only view, or none when the store cannot be read.
    virtual std::unique_ptr<NetworkPreferences> openPreferences(const QString &name) = 0;
    // A view that may commit and apply changes under the authorization, or none.
    virtual std::unique_ptr<NetworkPreferences> openPreferences(const QString &name,
                                                                AuthorizationRef authorization) = 0;

    // Work started ahead of a write, so that the write waits less for the system; it lasts while the handle lives.
    // It changes nothing of what the write does, only how soon it is done.
    class ReadAhead
    {
    public:
        virtual ~ReadAhead() = default;
    };
    // Starts reading the service's settings for a write that follows while the handle lives, so that the read goes
    // on while the write is being authorized; none when the store has nothing to start.
    virtual std::unique_ptr<ReadAhead> readAhead(const QString &serviceID)
    {
        Q_UNUSED(serviceID);
        return nullptr;
    }

    // Whether a service's request for encrypted DNS reaches a resolver that carries it out. Where it does not, the
    // request would be ignored without a word, so nothing asks for it.
    virtual bool supportsEncryption() = 0;

    // A count that moves on whenever what a view reads may have changed: two reads made at the same count read the
    // same. A store that cannot tell gives another count at every call.
    virtual quint64 changeCount() = 0;

    // The text of the last failure of this store or of a view it opened; may be empty.
    virtual QString lastErrorText() const = 0;
};

} // namespace nimbrel
