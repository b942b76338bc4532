#pragma once

#include "platform/linux/GObjectPtr.h"

#include <QByteArray>
#include <vector>

namespace nimbrel {

// D-Bus calls to NetworkManager made side by side rather than one after another: each goes out when it is added,
// and wait() returns once every one has answered or given up (NetworkManagerCall::timeoutMs). It may also listen
// for a signal meanwhile. Answers and signals arrive on a main context of its own, so nothing else of the thread
// runs while it waits, and nothing arrives at all while it does not wait. Use it on one thread.
class ConcurrentCalls
{
public:
    explicit ConcurrentCalls(GDBusConnection *bus);
    // Cancels the calls still out and waits for them to end.
    ~ConcurrentCalls();
    ConcurrentCalls(const ConcurrentCalls &) = delete;
    ConcurrentCalls &operator=(const ConcurrentCalls &) = delete;

    // Sends a call to NetworkManager (it takes the floating parameters); returns its number for answer().
    size_t call(const char *path, const char *interface, const char *method, GVariant *parameters,
                const GVariantType *replyType, GDBusCallFlags flags = G_DBUS_CALL_FLAGS_NONE);
    // Listens for every signal of the interface from the object, sent by NetworkManager under the bus name (its
    // unique one, or its well-known one where none is known); returns its number for heard(). It takes them from
    // the stream of every signal of NetworkManager's, which a process that follows NetworkManager has the bus send
    // anyway: a rule of its own would cost an AddMatch and a RemoveMatch, a round trip to the bus each.
    size_t listen(const char *sender, const char *path, const char *interface);

    // Waits until every call has ended, then takes in whatever else has arrived by then.
    void wait();
    // The call's answer, or none with its error; after wait().
    GVariantPtr answer(size_t call, GErrorPtr &error) const;
    // Whether the signal came before the last wait() ended.
    bool heard(size_t signal) const;

private:
    struct Call
    {
        bool ended = false;
        GVariantPtr reply;
        GErrorPtr error;
    };
    struct Signal
    {
        guint subscription = 0;
        QByteArray sender;
        QByteArray path;
        QByteArray interface;
        bool heard = false;
    };
    static void ended(GObject *source, GAsyncResult *result, gpointer data);
    static void received(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *, GVariant *,
                         gpointer data);
    bool allEnded() const;

    GObjectPtr<GDBusConnection> m_bus;
    GMainContext *m_context;
    GObjectPtr<GCancellable> m_cancellable;
    // Pointers to them stay valid while the vectors grow.
    std::vector<std::unique_ptr<Call>> m_calls;
    std::vector<std::unique_ptr<Signal>> m_signals;
};

} // namespace nimbrel
