#pragma once

#include "core/DNSOverTLSClient.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <optional>

namespace nimbrel {

// One exchange over DNS over TLS, driven by the event loop of the thread it lives in: the connection, its set-up,
// then the queries one after the other, each timed from writing it to reading its answer in this thread. It
// reports through `report`, which must hand each report on from the event loop, outside this object's code; after
// its last report it does nothing more.
class DotConnection final : public QObject
{
public:
    // What a connection reports, in order; the last one it sends says so.
    struct Report
    {
        std::optional<std::expected<std::chrono::microseconds, QString>> setUp; // set for the set-up's report
        qsizetype index = 0;                                                    // otherwise: a query's
        DNSQueryResult result;
        bool last = false;
    };

    DotConnection(DNSOverTLSExchange exchange, const QSslConfiguration &configuration,
                  std::function<void(const Report &)> report);
    ~DotConnection() override;

    void begin();

private:
    void encrypted();
    void failed(QAbstractSocket::SocketError error);
    void timedOut();
    void sendNext();
    void readStream();
    void take(const QByteArray &message);
    void endQuery(const DNSQueryResult &result);
    void endSetUp(const QString &reason);
    void breakOff(const QString &reason);
    void close();

    DNSOverTLSExchange m_exchange;
    std::function<void(const Report &)> m_report;
    QSslSocket m_socket;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_queryClock;
    QByteArray m_stream; // what has come of the next message
    QString m_certificateProblem;
    qsizetype m_index = 0; // the query on its way, or the next one
    quint16 m_id = 0;
    int m_strayMessages = 0;
    bool m_setUp = false;
    bool m_over = false;
};

} // namespace nimbrel
