#pragma once

#include "core/DNSQuery.h"
#include "core/DNSQueryResult.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <ares.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace nimbrel {

// One DNS query through c-ares, driven by the event loop of the thread it lives in: a resolver channel of its own
// that knows only the query's server, makes one try and gives up at the query's timeout, with a socket notifier
// for each socket c-ares opens and a timer for that timeout. Its time runs from sending the query to reading the
// answer, both in this thread. It ends once; whoever holds it then destroys it, outside every c-ares callback.
class AresQuery final : public QObject
{
public:
    using Ended = std::function<void()>;

    // `ended` runs from the event loop once the query has ended, unless `owner` is gone by then.
    AresQuery(DNSQuery query, QObject *owner, Ended ended);
    ~AresQuery() override;

    // Sends the query; a query that cannot be sent ends with the reason, from the event loop.
    void begin();

    // How it ended; set before `ended` runs.
    const std::optional<DNSQueryResult> &result() const { return m_result; }

private:
    struct Notifiers
    {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    std::optional<QString> open();
    static void answered(void *data, int status, int timeouts, unsigned char *response, int length);
    static void socketState(void *data, ares_socket_t socket, int readable, int writable);
    void watch(ares_socket_t socket, bool readable, bool writable);
    void process(ares_socket_t read, ares_socket_t write);
    void scheduleTimeout();
    void finish(DNSQueryResult result);

    DNSQuery m_query;
    QObject *m_owner;
    Ended m_ended;
    ares_channel m_channel = nullptr;
    std::map<ares_socket_t, Notifiers> m_notifiers;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::optional<DNSQueryResult> m_result;
    bool m_closing = false;
};

} // namespace nimbrel
