// The update feed reader with any bytes. A release it returns always carries a link that a browser may open:
// a valid http or https address with a host, never a local file, another program's scheme or a bare path.
#include "application/updates/UpdateFeed.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace nimbrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto document = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto release = UpdateFeed::newestRelease(document);
    if (!release)
        return 0;
    const QUrl &url = release->url;
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    if (!url.isValid() || !web || url.host().isEmpty()) {
        std::fprintf(stderr, "update feed: version %s links to \"%s\", which is no web page\n",
                     qPrintable(release->versionText), url.toEncoded().constData());
        std::abort();
    }
    return 0;
}
