#include "application/updates/UpdateUrlPolicy.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace nimbrel::UpdateUrlPolicy {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::UpdateUrlPolicy", text);
}

bool isHttps(const QUrl &url)
{
    return url.scheme() == u"https";
}

} // namespace

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    if (address.isNull())
        return false;
    bool mapped = false;
    const QHostAddress v4(address.toIPv4Address(&mapped));
    return address.isLoopback() || (mapped && v4.isLoopback());
}

std::optional<QString> feedRefusal(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return tr("The update feed address is not a valid web address.");
    if (isHttps(url) || (url.scheme() == u"http" && isLoopbackHost(url.host())))
        return std::nullopt;
    return tr("The update feed address must start with https:// so that its answer cannot be forged.");
}

std::optional<QString> redirectRefusal(const QUrl &from, const QUrl &to)
{
    if (feedRefusal(to) || (isHttps(from) && !isHttps(to)))
        return tr("The update server sent Nimbrel on to an address that is not secure.");
    return std::nullopt;
}

bool mayOpenInBrowser(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"https" || url.scheme() == u"http");
}

} // namespace nimbrel::UpdateUrlPolicy
