#include "platform/linux/DotConnection.h"

#include "core/DnsOverTlsFraming.h"
#include "platform/linux/AresDnsMessage.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRandomGenerator>

namespace nimbrel {

namespace {

// Messages that answer no query asked now (late answers to queries given up on) are passed over, up to this many
// on one connection; a server that sends more is not measured any further.
constexpr int mostStrayMessages = 32;

std::chrono::microseconds since(const QElapsedTimer &clock)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(clock.nsecsElapsed()));
}

} // namespace

DotConnection::DotConnection(DNSOverTLSExchange exchange, const QSslConfiguration &configuration,
                             std::function<void(const Report &)> report)
    : m_exchange(std::move(exchange)), m_report(std::move(report))
{
    m_socket.setSslConfiguration(configuration);
    // Qt holds no more than one whole message of what the server sends before this reads it.
    m_socket.setReadBufferSize(DnsOverTlsFraming::largestFrame);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DotConnection::timedOut);
    // Each query is one write and waits for its answer: nothing is gained by holding it back (Nagle).
    connect(&m_socket, &QSslSocket::connected, this,
            [this] { m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    connect(&m_socket, &QSslSocket::encrypted, this, &DotConnection::encrypted);
    connect(&m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        // Kept for the reason the handshake then fails with; the errors are never ignored.
        QStringList problems;
        for (const QSslError &error : errors)
            problems.append(error.errorString());
        m_certificateProblem = problems.join(QStringLiteral("; "));
    });
    connect(&m_socket, &QSslSocket::errorOccurred, this, &DotConnection::failed);
    connect(&m_socket, &QSslSocket::disconnected, this, [this] {
        breakOff(QCoreApplication::translate("nimbrel::SslDNSOverTLSClient", "The server closed the connection."));
    });
    connect(&m_socket, &QSslSocket::readyRead, this, &DotConnection::readStream);
}

DotConnection::~DotConnection()
{
    m_over = true;
    m_socket.abort();
}

void DotConnection::begin()
{
    const QHostAddress address(m_exchange.server);
    if (address.isNull()) {
        endSetUp(QCoreApplication::translate("nimbrel::SslDNSOverTLSClient", "\"%1\" is not an IP address.")
                     .arg(m_exchange.server));
        return;
    }
    // The certificate must be made out to the server's TLS name, or to its address when it has none.
    const QString peerName = m_exchange.tlsName.isEmpty() ? address.toString() : m_exchange.tlsName;
    m_clock.start();
    m_timer.start(m_exchange.setupTimeout);
    m_socket.connectToHostEncrypted(address.toString(), m_exchange.port, peerName);
}

void DotConnection::encrypted()
{
    if (m_over)
        return;
    m_setUp = true;
    m_timer.stop();
    m_report({since(m_clock), 0, {}, m_exchange.names.isEmpty()});
    sendNext();
}

void DotConnection::failed(QAbstractSocket::SocketError error)
{
    if (m_setUp) {
        breakOff(m_socket.errorString());
        return;
    }
    if (!m_certificateProblem.isEmpty()) {
        endSetUp(QCoreApplication::translate("nimbrel::SslDNSOverTLSClient",
                                             "The server's certificate did not pass the check: %1")
                     .arg(m_certificateProblem));
    } else if (error == QAbstractSocket::ConnectionRefusedError) {
        endSetUp(
            QCoreApplication::translate("nimbrel::SslDNSOverTLSClient", "The server takes no connections on port %1.")
                .arg(m_exchange.port));
    } else {
        endSetUp(QCoreApplication::translate("nimbrel::SslDNSOverTLSClient", "No TLS connection: %1")
                     .arg(m_socket.errorString()));
    }
}

void DotConnection::timedOut()
{
    if (m_over)
        return;
    if (!m_setUp) {
        endSetUp(QCoreApplication::translate("nimbrel::SslDNSOverTLSClient", "No TLS connection within %1 ms.")
                     .arg(m_exchange.setupTimeout.count()));
        return;
    }
    // Its answer may still come; it is passed over then, by its id.
    endQuery(DNSQueryResult::failure(QStringLiteral("No response within %1 ms.").arg(m_exchange.timeout.count()),
                                     m_exchange.timeout));
}

void DotConnection::sendNext()
{
    if (m_over || m_index == m_exchange.names.size())
        return;
    m_id = quint16(QRandomGenerator::global()->bounded(0x10000));
    const auto message = AresDnsMessage::addressQuery(m_exchange.names.at(m_index), m_id);
    const auto frame = message ? DnsOverTlsFraming::framed(*message) : std::unexpected(message.error());
    if (!frame) {
        endQuery(DNSQueryResult::failure(frame.error()));
        return;
    }
    m_queryClock.start();
    m_timer.start(m_exchange.timeout);
    m_socket.write(*frame);
}

void DotConnection::readStream()
{
    while (!m_over && m_socket.bytesAvailable() > 0) {
        m_stream.append(m_socket.read(DnsOverTlsFraming::largestFrame - m_stream.size()));
        while (!m_over) {
            const std::optional<QByteArray> message = DnsOverTlsFraming::takeMessage(m_stream);
            if (!message)
                break;
            take(*message);
        }
    }
}

void DotConnection::take(const QByteArray &message)
{
    if (!m_setUp || m_index == m_exchange.names.size() || AresDnsMessage::messageId(message) != m_id) {
        if (++m_strayMessages > mostStrayMessages)
            breakOff(QStringLiteral("The server sent messages that answer no query."));
        return;
    }
    const std::chrono::microseconds elapsed = since(m_queryClock);
    const auto answer = AresDnsMessage::readResponse(message, m_id, m_exchange.names.at(m_index));
    endQuery(answer ? DNSQueryResult::answer(elapsed) : DNSQueryResult::failure(answer.error(), elapsed));
}

void DotConnection::endQuery(const DNSQueryResult &result)
{
    m_timer.stop();
    const qsizetype index = m_index++;
    const bool last = m_index == m_exchange.names.size();
    m_report({std::nullopt, index, result, last});
    if (last)
        close();
    else
        sendNext();
}

void DotConnection::endSetUp(const QString &reason)
{
    if (m_over)
        return;
    m_report({std::unexpected(reason), 0, {}, true});
    close();
}

// The queries left end with the reason the connection broke off for.
void DotConnection::breakOff(const QString &reason)
{
    if (m_over)
        return;
    if (!m_setUp) {
        endSetUp(reason);
        return;
    }
    while (!m_over)
        endQuery(DNSQueryResult::failure(reason));
}

void DotConnection::close()
{
    m_over = true;
    m_timer.stop();
    m_socket.abort();
}

} // namespace nimbrel
