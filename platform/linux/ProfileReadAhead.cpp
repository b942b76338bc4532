/*
 * Both questions go out from the constructor without waiting, the profile's settings and, given a
 * path, the activation's state; take and takeState then wait and hand each answer out at most
 * once.
 */
#include "platform/linux/ProfileReadAhead.h"

#include "platform/linux/NetworkManagerPreferences.h"
#include "platform/linux/NetworkManagerStore.h"

namespace nimbrel {

ProfileReadAhead::ProfileReadAhead(NetworkManagerStore &store, GDBusConnection *bus, const char *owner, QByteArray path,
                                   const char *activationPath)
    : m_store(store), m_path(std::move(path)), m_calls(bus),
      // Listening starts before the question goes out, so that no change after the answer goes unheard. The
      // profile's own signals are its Updated and Removed.
      m_changes(
          m_calls.listen(owner ? owner : NM_DBUS_SERVICE, m_path.constData(), NM_DBUS_INTERFACE_SETTINGS_CONNECTION)),
      m_read(m_calls.call(m_path.constData(), NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "GetSettings", nullptr,
                          G_VARIANT_TYPE("(a{sa{sv}})"))),
      m_activationPath(activationPath), m_askedUs(g_get_monotonic_time())
{
    // m_askedUs is set before this question is sent, so the state in the answer is no older than
    // that time.
    if (activationPath)
        m_state = NetworkManagerPreferences::askState(m_calls, activationPath);
}

ProfileReadAhead::~ProfileReadAhead()
{
    m_store.forgetReadAhead(this);
}

GObjectPtr<NMConnection> ProfileReadAhead::take(GErrorPtr &error)
{
    if (m_taken)
        return nullptr;
    // Set before the outcome is known, so that an outdated or failed answer is used up too: a
    // second call returns null and leaves error alone.
    m_taken = true;
    m_calls.wait();
    if (m_calls.heard(m_changes))
        return nullptr;
    const GVariantPtr reply = m_calls.answer(m_read, error);
    if (!reply)
        return nullptr;
    return m_store.decodeProfile(reply.get(), m_path.constData(), error);
}

std::optional<ProfileReadAhead::ActivationState> ProfileReadAhead::takeState(const char *activationPath)
{
    // A call with another path returns before m_stateTaken is set, so the answer stays for the
    // right one.
    if (m_stateTaken || !m_state || !activationPath || m_activationPath != activationPath)
        return std::nullopt;
    m_stateTaken = true;
    m_calls.wait();
    return ActivationState{NetworkManagerPreferences::stateOf(m_calls, *m_state), m_askedUs};
}

} // namespace nimbrel
