#pragma once

#include <QJsonValue>
#include <QString>
#include <expected>

namespace nimbrel {

// Identifies one network service: on this platform the connection profile's UUID. A version-1 settings
// document carries a service's display name here instead, until the store resolves it.
struct ServiceID
{
    QString raw;

    explicit ServiceID(QString raw = {}) : raw(std::move(raw)) {}
    bool operator==(const ServiceID &) const = default;

    QJsonValue toJson() const { return raw; }
    static std::expected<ServiceID, QString> fromJson(const QJsonValue &value);
};

size_t qHash(const ServiceID &id, size_t seed = 0) noexcept;

} // namespace nimbrel
