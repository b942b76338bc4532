#include "core/ServiceID.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace nimbrel {

std::expected<ServiceID, QString> ServiceID::fromJson(const QJsonValue &value)
{
    if (!value.isString())
        return std::unexpected(QCoreApplication::translate("nimbrel::ServiceID", "not a string"));
    return ServiceID(value.toString());
}

size_t qHash(const ServiceID &id, size_t seed) noexcept
{
    return qHash(id.raw, seed);
}

} // namespace nimbrel
