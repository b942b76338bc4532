#include "platform/linux/ConcurrentCalls.h"

#include "platform/linux/NetworkManagerCall.h"

namespace nimbrel {

ConcurrentCalls::ConcurrentCalls(GDBusConnection *bus)
    : m_bus(addRef(bus)), m_context(g_main_context_new()), m_cancellable(g_cancellable_new())
{}

ConcurrentCalls::~ConcurrentCalls()
{
    for (const std::unique_ptr<Signal> &signal : m_signals)
        g_dbus_connection_signal_unsubscribe(m_bus.get(), signal->subscription);
    // A cancelled call still ends through its callback, which points at this object.
    g_cancellable_cancel(m_cancellable.get());
    while (!allEnded())
        g_main_context_iteration(m_context, TRUE);
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_unref(m_context);
}

size_t ConcurrentCalls::call(const char *path, const char *interface, const char *method, GVariant *parameters,
                             const GVariantType *replyType, GDBusCallFlags flags)
{
    m_calls.push_back(std::make_unique<Call>());
    // The answer comes to the context that is the thread's default when the call goes out.
    g_main_context_push_thread_default(m_context);
    g_dbus_connection_call(m_bus.get(), NM_DBUS_SERVICE, path, interface, method, parameters, replyType, flags,
                           NetworkManagerCall::timeoutMs, m_cancellable.get(), &ConcurrentCalls::ended,
                           m_calls.back().get());
    g_main_context_pop_thread_default(m_context);
    return m_calls.size() - 1;
}

size_t ConcurrentCalls::listen(const char *sender, const char *path, const char *interface)
{
    m_signals.push_back(std::make_unique<Signal>());
    Signal &signal = *m_signals.back();
    // A well-known name is left to the bus and to GDBus, which match it against its owner; a unique one is
    // compared here.
    if (g_dbus_is_unique_name(sender))
        signal.sender = sender;
    signal.path = path;
    signal.interface = interface;
    // The same rule as the store's (NetworkManagerStore::follow()): GDBus adds a subscriber to the rule it has and
    // asks nothing of the bus.
    g_main_context_push_thread_default(m_context);
    signal.subscription =
        g_dbus_connection_signal_subscribe(m_bus.get(), NM_DBUS_SERVICE, nullptr, nullptr, nullptr, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, &ConcurrentCalls::received, &signal, nullptr);
    g_main_context_pop_thread_default(m_context);
    return m_signals.size() - 1;
}

void ConcurrentCalls::wait()
{
    while (!allEnded())
        g_main_context_iteration(m_context, TRUE);
    // Signals that came with or before the last answer.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
}

GVariantPtr ConcurrentCalls::answer(size_t call, GErrorPtr &error) const
{
    const Call &made = *m_calls.at(call);
    if (made.reply)
        return GVariantPtr(g_variant_ref(made.reply.get()));
    if (made.error)
        *error.out() = g_error_copy(made.error.get());
    else
        g_set_error_literal(error.out(), G_IO_ERROR, G_IO_ERROR_PENDING, "The call has not ended.");
    return nullptr;
}

bool ConcurrentCalls::heard(size_t signal) const
{
    return m_signals.at(signal)->heard;
}

void ConcurrentCalls::ended(GObject *source, GAsyncResult *result, gpointer data)
{
    Call &call = *static_cast<Call *>(data);
    call.reply.reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, call.error.out()));
    call.ended = true;
}

void ConcurrentCalls::received(GDBusConnection *, const gchar *sender, const gchar *path, const gchar *interface,
                               const gchar *, GVariant *, gpointer data)
{
    Signal &signal = *static_cast<Signal *>(data);
    if ((signal.sender.isEmpty() || signal.sender == sender) && signal.path == path && signal.interface == interface)
        signal.heard = true;
}

bool ConcurrentCalls::allEnded() const
{
    for (const std::unique_ptr<Call> &call : m_calls) {
        if (!call->ended)
            return false;
    }
    return true;
}

} // namespace nimbrel
