#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>

class QNetworkReply;

namespace nimbrel {

class BodyDecoder;

// Fetches the update feed, one document at a time, with the safeguards an outside server calls for: only
// addresses that UpdateUrlPolicy allows (also after each redirect), TLS verified as Qt does by default, an
// overall time limit and a size limit, on the bytes received and, for a compressed answer, on the bytes it
// unpacks to. The error is a short text for the person who asked.
class UpdateFetcher : public QObject
{
    Q_OBJECT

public:
    using Result = std::expected<QByteArray, QString>;
    using Callback = std::function<void(const Result &)>;

    static constexpr qint64 maximumSize = 1024 * 1024;
    static constexpr std::chrono::milliseconds defaultTimeout{15'000};

    explicit UpdateFetcher(std::chrono::milliseconds timeout = defaultTimeout, QObject *parent = nullptr);
    ~UpdateFetcher() override;

    // Starts fetching url and later calls done once, from the event loop, with the body or the reason it failed.
    // A refused address fails without any request. Returns false, and never calls done, while a fetch is running.
    bool fetch(const QUrl &url, Callback done);
    bool isBusy() const;

private:
    void request(const QUrl &url);
    void follow(const QUrl &to);
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void fail(const QString &reason);
    void finish(const Result &result);
    QString describeFailure(const QNetworkReply *reply) const;

    QNetworkAccessManager m_network;
    QTimer m_deadline;
    QPointer<QNetworkReply> m_reply;
    QUrl m_currentUrl;
    std::unique_ptr<BodyDecoder> m_body; // made when the answer's headers arrive
    Callback m_done;
    int m_redirects = 0;
    bool m_certificateRejected = false;
};

} // namespace nimbrel
