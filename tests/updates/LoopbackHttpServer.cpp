/*
 * Plays the remote end for update tests: canned responses are built by static functions, filed by
 * path with answer() and sent back by serve(). A new connection is only wired up in
 * onNewConnection(); after that, arriving data drives serve(), which logs a request line before
 * looking up its answer, so requests() also shows requests for unknown paths. What a connection
 * still has to remember between two calls sits in dynamic properties of its socket. The work is
 * signal driven, so a test has to keep the event loop running while it waits.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

LoopbackHttpServer::Response LoopbackHttpServer::document(QByteArray body)
{
    Response response;
    response.body = std::move(body);
    response.headers = {{"Content-Type", "application/xml"}};
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::status(int code)
{
    Response response;
    response.status = code;
    response.body = "<html>nothing here</html>";
    response.headers = {{"Content-Type", "text/html"}};
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::redirect(const QUrl &to, int code)
{
    Response response;
    response.status = code;
    response.headers = {{"Location", to.toEncoded()}};
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::silence()
{
    Response response;
    response.silent = true;
    return response;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    // No port is given, so the system picks a free one and url() reads it back.
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("The test server could not listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackHttpServer::answer(const QString &path, Response response)
{
    m_responses.insert(path, std::move(response));
}

QStringList LoopbackHttpServer::requests() const
{
    return m_requests;
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
    }
}

// Answers every complete request head that has arrived on the connection, in order, keeping the connection open
// between them as HTTP/1.1 clients expect.
void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    // TCP may split a head anywhere. "GET /feed HT" holds no blank line yet, so it is stored at
    // the end of this call and put in front of the next chunk.
    QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
    while (!socket->property("silent").toBool()) {
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        const QByteArray line = pending.left(pending.indexOf("\r\n"));
        pending.remove(0, end + 4);
        m_requests.append(QString::fromLatin1(line));

        // A proxied request names the whole address; it is answered by its path like any other.
        const QList<QByteArray> parts = line.split(' ');
        QString path = parts.size() > 1 ? QString::fromLatin1(parts.at(1)) : QString();
        if (path.startsWith(u"http://"))
            path = QUrl(path).path();
        // The 404 is only the fallback of the lookup, so a CONNECT through the proxy, whose target
        // is no filed path, gets it too.
        const Response response = m_responses.value(path, status(404));
        if (response.silent) {
            // The mark outlasts this call: later data on the same connection is kept, but neither
            // logged nor answered.
            socket->setProperty("silent", true);
            break;
        }

        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\n";
        for (const auto &[name, value] : response.headers)
            reply += name + ": " + value + "\r\n";
        if (response.contentLength)
            reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        else
            reply += "Connection: close\r\n";
        socket->write(reply + "\r\n" + response.body);
        // Without a length the close is the only end of the body. disconnectFromHost() still sends
        // what is buffered before it closes.
        if (!response.contentLength) {
            socket->disconnectFromHost();
            break;
        }
    }
    socket->setProperty("pending", pending);
}
