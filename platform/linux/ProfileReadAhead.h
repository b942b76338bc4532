#pragma once

#include "core/NetworkStore.h"
#include "platform/linux/ConcurrentCalls.h"

#include <NetworkManager.h>
#include <QByteArray>
#include <optional>

namespace nimbrel {

class NetworkManagerStore;

// One profile's settings, asked of NetworkManager when a write starts, so that the answer comes while the
// authorization for the write is asked for. The answer stands only while the profile stays as it was: one that
// NetworkManager announces as updated or removed meanwhile is read afresh by the write. The store hands the
// answer to the write's view while this lives. With it goes the question for the state of the profile's
// activation, which the write goes by once saved: the save leaves the activation as it is.
class ProfileReadAhead : public NetworkStore::ReadAhead
{
public:
    // The state of the activation as NetworkManager answered, and when it was asked.
    struct ActivationState
    {
        std::optional<NMActiveConnectionState> state; // none when the question failed; deactivated when it is gone
        qint64 askedUs = 0;                           // g_get_monotonic_time()
    };

    // NetworkManager's unique bus name (its well-known one where none is known), the profile's object path and
    // that of its activation (null for a profile that is not active).
    ProfileReadAhead(NetworkManagerStore &store, GDBusConnection *bus, const char *owner, QByteArray path,
                     const char *activationPath);
    ~ProfileReadAhead() override;

    const QByteArray &path() const { return m_path; }
    // The profile as NetworkManager answered, once. None with the error when the question failed, as a fresh read
    // would have; none without one when the write must read it afresh: the profile changed or went away since the
    // question, or the answer was taken before.
    GObjectPtr<NMConnection> take(GErrorPtr &error);
    // The state of the activation at the path, as answered, once; none when it was not asked.
    std::optional<ActivationState> takeState(const char *activationPath);

private:
    NetworkManagerStore &m_store;
    QByteArray m_path;
    ConcurrentCalls m_calls;
    size_t m_changes;
    size_t m_read;
    QByteArray m_activationPath;
    std::optional<size_t> m_state;
    qint64 m_askedUs;
    bool m_taken = false;
    bool m_stateTaken = false;
};

} // namespace nimbrel
