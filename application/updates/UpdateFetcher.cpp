#include "application/updates/UpdateFetcher.h"

#include "application/updates/BodyDecoder.h"
#include "application/updates/UpdateUrlPolicy.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <utility>

namespace nimbrel {

namespace {

constexpr int maximumRedirects = 5;
constexpr qint64 readBufferSize = 64 * 1024;

} // namespace

UpdateFetcher::UpdateFetcher(std::chrono::milliseconds timeout, QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(timeout);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(tr("The update server did not answer in time.")); });
}

UpdateFetcher::~UpdateFetcher()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

bool UpdateFetcher::isBusy() const
{
    return m_reply || m_done;
}

bool UpdateFetcher::fetch(const QUrl &url, Callback done)
{
    if (isBusy())
        return false;
    m_done = std::move(done);
    if (const std::optional<QString> refusal = UpdateUrlPolicy::feedRefusal(url)) {
        finish(std::unexpected(*refusal));
        return true;
    }

    m_redirects = 0;
    m_deadline.start();
    request(url);
    return true;
}

// Redirects are followed here rather than by Qt, which in 6.4 loses its way on the second redirect over one
// connection; doing it by hand also puts every address through UpdateUrlPolicy before it is asked for.
void UpdateFetcher::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Nimbrel/%1").arg(QCoreApplication::applicationVersion()));
    request.setRawHeader("Accept", "application/xml, text/xml;q=0.9, */*;q=0.1");
    // Asking for an encoding ourselves keeps Qt from unpacking the answer: BodyDecoder does, within the limit.
    request.setRawHeader("Accept-Encoding", "gzip");

    m_currentUrl = url;
    m_body.reset();
    m_certificateRejected = false;
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(readBufferSize);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateFetcher::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateFetcher::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateFetcher::onFinished);
    // Qt refuses the connection on its own; this only lets the reason say so plainly.
    connect(m_reply, &QNetworkReply::sslErrors, this, [this] { m_certificateRejected = true; });
}

void UpdateFetcher::onMetaDataChanged()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (status / 100 == 2 && length.isValid() && length.toLongLong() > maximumSize) {
        fail(tr("The update feed is too large to be genuine."));
        return;
    }
    if (m_body)
        return;
    // Only the feed itself is unpacked; the body of a redirect or an error page is never read.
    const QByteArray encoding = status / 100 == 2 ? m_reply->rawHeader("Content-Encoding") : QByteArray();
    m_body = std::make_unique<BodyDecoder>(encoding, maximumSize);
    if (!m_body->isSupported()) {
        fail(tr("The update server sent the feed packed in a form Nimbrel cannot read."));
    }
}

void UpdateFetcher::onReadyRead()
{
    while (m_reply && m_reply->bytesAvailable() > 0) {
        if (!m_body)
            m_body = std::make_unique<BodyDecoder>(QByteArrayView(), maximumSize);
        switch (m_body->feed(m_reply->read(readBufferSize))) {
        case BodyDecoder::Status::reading:
            break;
        case BodyDecoder::Status::tooLarge:
            fail(tr("The update feed is too large to be genuine."));
            break;
        case BodyDecoder::Status::damaged:
            fail(tr("The update feed arrived damaged and could not be unpacked."));
            break;
        }
    }
}

void UpdateFetcher::onFinished()
{
    onReadyRead();
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (status / 100 == 3 && location.isValid()) {
        follow(m_currentUrl.resolved(location));
        return;
    }
    if (status == 404 || status == 410)
        finish(std::unexpected(tr("The update server has no update feed at this address (error %1).").arg(status)));
    else if (status != 0 && status / 100 != 2)
        finish(std::unexpected(tr("The update server reported a problem (error %1).").arg(status)));
    else if (reply->error() != QNetworkReply::NoError || status / 100 != 2)
        finish(std::unexpected(describeFailure(reply)));
    else if (m_body && m_body->finish() == BodyDecoder::Status::damaged)
        finish(std::unexpected(tr("The update feed arrived damaged and could not be unpacked.")));
    else
        finish(m_body ? m_body->body() : QByteArray());
}

void UpdateFetcher::follow(const QUrl &to)
{
    if (++m_redirects > maximumRedirects) {
        finish(std::unexpected(tr("The update server sent Nimbrel on too many times.")));
        return;
    }
    if (const std::optional<QString> refusal = UpdateUrlPolicy::redirectRefusal(m_currentUrl, to)) {
        finish(std::unexpected(*refusal));
        return;
    }
    request(to);
}

QString UpdateFetcher::describeFailure(const QNetworkReply *reply) const
{
    if (m_certificateRejected)
        return tr("The update server could not prove its identity: its security certificate was not accepted.");
    switch (reply->error()) {
    case QNetworkReply::HostNotFoundError:
        return tr("The update server could not be found. Check that this computer is connected to the internet.");
    case QNetworkReply::ConnectionRefusedError:
        return tr("The update server refused the connection.");
    case QNetworkReply::RemoteHostClosedError:
        return tr("The update server closed the connection before it answered.");
    case QNetworkReply::TimeoutError:
        return tr("The update server did not answer in time.");
    case QNetworkReply::SslHandshakeFailedError:
        return tr("A secure connection to the update server could not be made.");
    default:
        return tr("The update feed could not be loaded: %1").arg(reply->errorString());
    }
}

void UpdateFetcher::fail(const QString &reason)
{
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    finish(std::unexpected(reason));
}

void UpdateFetcher::finish(const Result &result)
{
    m_deadline.stop();
    // Delivered from the event loop, so that the caller may start another fetch or open a dialog at once.
    QMetaObject::invokeMethod(
        this, [done = std::exchange(m_done, {}), result] { done(result); }, Qt::QueuedConnection);
}

} // namespace nimbrel
