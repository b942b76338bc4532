#include "application/updates/BodyDecoder.h"

#include <zlib.h>

namespace nimbrel {

struct BodyDecoder::Inflater
{
    z_stream stream{};
    bool ended = false;
    bool failed = false;

    Inflater()
    {
        // 15 + 16: the largest window, and a gzip header and trailer around the data.
        failed = inflateInit2(&stream, 15 + 16) != Z_OK;
    }
    ~Inflater()
    {
        if (!failed)
            inflateEnd(&stream);
    }
};

BodyDecoder::BodyDecoder(QByteArrayView contentEncoding, qint64 limit) : m_limit(limit)
{
    const QByteArray encoding = contentEncoding.toByteArray().trimmed().toLower();
    if (encoding == "gzip" || encoding == "x-gzip")
        m_inflater = std::make_unique<Inflater>();
    else
        m_supported = encoding.isEmpty() || encoding == "identity";
}

BodyDecoder::~BodyDecoder() = default;

bool BodyDecoder::isSupported() const
{
    return m_supported && !(m_inflater && m_inflater->failed);
}

BodyDecoder::Status BodyDecoder::feed(QByteArrayView piece)
{
    // Also what came over the wire counts: a compressed stream may pad out its data with empty blocks.
    m_received += piece.size();
    if (m_received > m_limit)
        return Status::tooLarge;
    if (!m_inflater) {
        m_body.append(piece);
        return Status::reading;
    }
    if (m_inflater->ended)
        return piece.isEmpty() ? Status::reading : Status::damaged;

    z_stream &stream = m_inflater->stream;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
    stream.avail_in = static_cast<uInt>(piece.size());
    char out[16384];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(out);
        stream.avail_out = sizeof out;
        const int result = inflate(&stream, Z_NO_FLUSH);
        m_body.append(out, static_cast<qsizetype>(sizeof out - stream.avail_out));
        if (m_body.size() > m_limit)
            return Status::tooLarge;
        if (result == Z_STREAM_END) {
            m_inflater->ended = true;
            return stream.avail_in == 0 ? Status::reading : Status::damaged;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            return Status::damaged;
        // inflate stops when the input is used up or the output is full; only the latter leaves more to give.
        if (stream.avail_out != 0)
            return Status::reading;
    }
}

BodyDecoder::Status BodyDecoder::finish() const
{
    return m_inflater && !m_inflater->ended ? Status::damaged : Status::reading;
}

} // namespace nimbrel
