#include "application/settings/ConnectionTexts.h"

#include "core/NetworkKeys.h"

#include <QCoreApplication>

namespace nimbrel::ConnectionTexts {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("nimbrel::ConnectionTexts", text);
}

const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

bool isLoopback(const NetworkServiceInfo &service)
{
    return service.interfaceType == QLatin1StringView("loopback");
}

QString kind(const QString &interfaceType)
{
    if (interfaceType == NetworkKeys::wifiInterfaceType)
        return tr("Wi-Fi");
    return interfaceType;
}

QString title(const NetworkServiceInfo &service, const QList<NetworkServiceInfo> &services)
{
    const bool shared = std::any_of(services.cbegin(), services.cend(), [&service](const NetworkServiceInfo &other) {
        return other.name == service.name && other.id != service.id;
    });
    if (!shared)
        return service.name;
    const QString tellsApart = service.device.isEmpty() ? service.id.raw.left(8) : service.device;
    return service.name + QStringLiteral(" (") + tellsApart + u')';
}

QString detailLine(const NetworkServiceInfo &service)
{
    QString line = kind(service.interfaceType);
    if (!service.device.isEmpty())
        line = service.device + separator + line;
    if (service.enabled)
        line += separator + tr("Active");
    return line;
}

} // namespace nimbrel::ConnectionTexts
