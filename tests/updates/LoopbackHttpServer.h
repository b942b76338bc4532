#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 that answers each path with a fixed response.
// It records every request line it receives, so that a test can tell whether anything was asked at all; a
// client that uses it as its HTTP proxy shows up there too ("GET http://host/path", "CONNECT host:443").
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool contentLength = true; // false: the body ends when the connection closes
        bool silent = false;       // accept the request and never answer
    };

    static Response document(QByteArray body);
    static Response status(int code);
    static Response redirect(const QUrl &to, int code = 302);
    static Response silence();

    LoopbackHttpServer();

    QUrl url(const QString &path) const;
    void answer(const QString &path, Response response); // unknown paths get 404
    QStringList requests() const;

private:
    void onNewConnection();
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QStringList m_requests;
};
