#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

namespace nimbrel {

// The body of an HTTP answer as it arrives, decoded by its Content-Encoding (none, or gzip), and cut off just
// past a limit on both the bytes received and the bytes decoded, so that a few compressed bytes can never grow
// into more memory than that. The fetcher asks for gzip at most and decodes here rather than in Qt, whose
// decoder in 6.4 takes its time over a decompression bomb and then reports no reason.
class BodyDecoder
{
public:
    enum class Status { reading, tooLarge, damaged };

    // An encoding other than none ("" or "identity") or gzip leaves the decoder unsupported.
    BodyDecoder(QByteArrayView contentEncoding, qint64 limit);
    ~BodyDecoder();
    BodyDecoder(const BodyDecoder &) = delete;
    BodyDecoder &operator=(const BodyDecoder &) = delete;

    bool isSupported() const;
    // Takes the next piece as it came over the wire.
    Status feed(QByteArrayView piece);
    // Says whether the body, now that all of it came, is whole: a compressed stream must have ended.
    Status finish() const;
    const QByteArray &body() const { return m_body; }

private:
    struct Inflater;

    std::unique_ptr<Inflater> m_inflater; // none for a body sent as it is
    bool m_supported = true;
    qint64 m_limit;
    qint64 m_received = 0;
    QByteArray m_body;
};

} // namespace nimbrel
