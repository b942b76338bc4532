#include "platform/linux/AresQuery.h"

#include <arpa/inet.h>
#include <cstring>

namespace nimbrel {

namespace {

// c-ares wants one global initialisation before the first channel; it is cheap and never undone.
bool initialiseLibrary()
{
    static const int status = ares_library_init(ARES_LIB_INIT_ALL);
    return status == ARES_SUCCESS;
}

// What a person reads about a query that got no usable answer.
QString failureText(int status, std::chrono::milliseconds timeout)
{
    switch (status) {
    case ARES_ETIMEOUT:
        return QStringLiteral("No response within %1 ms.").arg(timeout.count());
    case ARES_EREFUSED:
        return QStringLiteral("The server refused the query.");
    case ARES_ESERVFAIL:
        return QStringLiteral("The server reported a failure.");
    case ARES_ECONNREFUSED:
        return QStringLiteral("The server could not be reached.");
    case ARES_EBADRESP:
        return QStringLiteral("The server's response could not be read.");
    default:
        return QString::fromUtf8(ares_strerror(status));
    }
}

std::chrono::microseconds since(const QElapsedTimer &clock)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(clock.nsecsElapsed()));
}

} // namespace

AresQuery::AresQuery(DNSQuery query, QObject *owner, Ended ended)
    : m_query(std::move(query)), m_owner(owner), m_ended(std::move(ended))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { process(ARES_SOCKET_BAD, ARES_SOCKET_BAD); });
}

AresQuery::~AresQuery()
{
    m_closing = true;
    // Its notifiers go at once, not later: the thread may be ending. c-ares closes the sockets next.
    m_notifiers.clear();
    if (m_channel)
        ares_destroy(m_channel);
}

void AresQuery::begin()
{
    if (const std::optional<QString> problem = open()) {
        finish(DNSQueryResult::failure(*problem));
        return;
    }
    m_clock.start();
    ares_query(m_channel, m_query.name.toUtf8().constData(), 1 /* class IN */, 1 /* type A */, &AresQuery::answered,
               this);
    scheduleTimeout();
}

std::optional<QString> AresQuery::open()
{
    if (!initialiseLibrary())
        return QStringLiteral("The DNS resolver library could not start.");
    ares_addr_port_node server{};
    const QByteArray address = m_query.server.toUtf8();
    if (!address.contains('\0') && inet_pton(AF_INET, address.constData(), &server.addr.addr4) == 1)
        server.family = AF_INET;
    else if (!address.contains('\0') && inet_pton(AF_INET6, address.constData(), &server.addr.addr6) == 1)
        server.family = AF_INET6;
    else
        return QStringLiteral("\"%1\" is not an IP address.").arg(m_query.server);
    server.udp_port = m_query.port;
    server.tcp_port = m_query.port;

    ares_options options{};
    // A response with an error code is handed over as it is instead of counting as a reason to try elsewhere.
    options.flags = ARES_FLAG_NOCHECKRESP | ARES_FLAG_NOSEARCH;
    options.timeout = int(std::max<qint64>(1, m_query.timeout.count()));
    options.tries = 1;
    options.sock_state_cb = &AresQuery::socketState;
    options.sock_state_cb_data = this;
    // Nothing of the system's resolver configuration applies: the one server below is all there is.
    char noFile[] = "/dev/null";
    options.resolvconf_path = noFile;
    const int mask =
        ARES_OPT_FLAGS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_SOCK_STATE_CB | ARES_OPT_RESOLVCONF;
    if (const int status = ares_init_options(&m_channel, &options, mask); status != ARES_SUCCESS) {
        m_channel = nullptr;
        return QString::fromUtf8(ares_strerror(status));
    }
    if (const int status = ares_set_servers_ports(m_channel, &server); status != ARES_SUCCESS)
        return QString::fromUtf8(ares_strerror(status));
    return std::nullopt;
}

void AresQuery::answered(void *data, int status, int /*timeouts*/, unsigned char * /*response*/, int /*length*/)
{
    auto *self = static_cast<AresQuery *>(data);
    if (self->m_closing)
        return;
    // An address, no address of this type, and "no such name" all show a server that resolves names.
    const bool answered = status == ARES_SUCCESS || status == ARES_ENODATA || status == ARES_ENOTFOUND;
    const std::chrono::microseconds elapsed = since(self->m_clock);
    if (answered)
        self->finish(DNSQueryResult::answer(elapsed));
    else if (status == ARES_ECONNREFUSED) // c-ares's word for "could not send it" and "no one takes it there"
        self->finish(DNSQueryResult::unreached(failureText(status, self->m_query.timeout), elapsed));
    else
        self->finish(DNSQueryResult::failure(failureText(status, self->m_query.timeout), elapsed));
}

void AresQuery::socketState(void *data, ares_socket_t socket, int readable, int writable)
{
    static_cast<AresQuery *>(data)->watch(socket, readable != 0, writable != 0);
}

void AresQuery::watch(ares_socket_t socket, bool readable, bool writable)
{
    Notifiers &notifiers = m_notifiers[socket];
    const auto follow = [this, socket](std::unique_ptr<QSocketNotifier> &notifier, QSocketNotifier::Type type,
                                       bool wanted) {
        if (wanted && !notifier) {
            notifier = std::make_unique<QSocketNotifier>(socket, type);
            connect(notifier.get(), &QSocketNotifier::activated, this, [this, socket, type] {
                process(type == QSocketNotifier::Read ? socket : ARES_SOCKET_BAD,
                        type == QSocketNotifier::Write ? socket : ARES_SOCKET_BAD);
            });
        }
        if (notifier)
            notifier->setEnabled(wanted);
    };
    follow(notifiers.read, QSocketNotifier::Read, readable);
    follow(notifiers.write, QSocketNotifier::Write, writable);
    if (!readable && !writable) {
        // c-ares closes the socket next: its notifiers go, later, as one of them may be the caller.
        for (std::unique_ptr<QSocketNotifier> *notifier : {&notifiers.read, &notifiers.write}) {
            if (*notifier)
                notifier->release()->deleteLater();
        }
        m_notifiers.erase(socket);
    }
}

void AresQuery::process(ares_socket_t read, ares_socket_t write)
{
    if (!m_channel || m_result)
        return;
    ares_process_fd(m_channel, read, write);
    scheduleTimeout();
}

void AresQuery::scheduleTimeout()
{
    if (m_result || !m_channel)
        return;
    timeval wait{};
    if (!ares_timeout(m_channel, nullptr, &wait)) {
        m_timer.stop();
        return;
    }
    m_timer.start(std::chrono::milliseconds(qint64(wait.tv_sec) * 1000 + (wait.tv_usec + 999) / 1000));
}

void AresQuery::finish(DNSQueryResult result)
{
    if (m_result)
        return;
    m_result = std::move(result);
    m_timer.stop();
    // Reported from the event loop: never from within begin(), and never inside a c-ares callback, since the
    // holder destroys this query and its channel then.
    QMetaObject::invokeMethod(m_owner, m_ended, Qt::QueuedConnection);
}

} // namespace nimbrel
