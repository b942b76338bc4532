#pragma once

#include "core/NetworkStore.h"
#include "platform/linux/ConcurrentCalls.h"

#include <NetworkManager.h>
#include <QByteArray>

namespace nimbrel {

class NetworkManagerStore;

// One profile's settings, asked of NetworkManager when a write starts, so that the answer comes while the
// authorization for the write is asked for. The answer stands only while the profile stays as it was: one that
// NetworkManager announces as updated or removed meanwhile is read afresh by the write. The store hands the
// answer to the write's view while this lives.
class ProfileReadAhead : public NetworkStore::ReadAhead
{
public:
    // NetworkManager's unique bus name (its well-known one where none is known) and the profile's object path.
    ProfileReadAhead(NetworkManagerStore &store, GDBusConnection *bus, const char *owner, QByteArray path);
    ~ProfileReadAhead() override;

    const QByteArray &path() const { return m_path; }
    // The profile as NetworkManager answered, once. None with the error when the question failed, as a fresh read
    // would have; none without one when the write must read it afresh: the profile changed or went away since the
    // question, or the answer was taken before.
    GObjectPtr<NMConnection> take(GErrorPtr &error);

private:
    NetworkManagerStore &m_store;
    QByteArray m_path;
    ConcurrentCalls m_calls;
    size_t m_changes;
    size_t m_read;
    bool m_taken = false;
};

} // namespace nimbrel
