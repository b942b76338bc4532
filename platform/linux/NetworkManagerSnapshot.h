#pragma once

#include "platform/linux/GObjectPtr.h"

#include <NetworkManager.h>
#include <QString>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace nimbrel {

// NetworkManager's profiles as they stood at one moment, read with two rounds of D-Bus calls sent all at once,
// without a client that mirrors every object of NetworkManager. Cheaper than such a client for a process that
// reads once; it does not follow later changes. Use it on one thread.
class NetworkManagerSnapshot
{
public:
    class Profile
    {
    public:
        Profile(QByteArray path, GVariantPtr settings);

        const QByteArray &path() const { return m_path; }
        // connection.uuid, connection.id and connection.type, as NetworkManager sent them.
        std::optional<QString> uuid() const { return m_uuid; }
        std::optional<QString> name() const { return m_name; }
        std::optional<QString> type() const { return m_type; }
        // The interface of the device the profile runs on, or the one the profile is bound to; may be empty.
        QString device() const { return m_device; }
        bool isActive() const { return m_active; } // connecting or connected

        // The whole profile, made from NetworkManager's settings on first use (most reads need only the fields
        // above); none, with libnm's reason, when they do not make a profile.
        std::expected<NMConnection *, QString> settings() const;

    private:
        friend class NetworkManagerSnapshot;

        QByteArray m_path;
        GVariantPtr m_settings;
        std::optional<QString> m_uuid;
        std::optional<QString> m_name;
        std::optional<QString> m_type;
        QString m_device;
        bool m_active = false;
        mutable GObjectPtr<NMConnection> m_parsed;
        mutable QString m_parseFailure;
    };

    // Why there is no snapshot.
    struct Failure
    {
        enum class Kind { notRunning, notAnswering, failed } kind;
        QString text;
    };

    // Reads the profiles in NetworkManager's order over the system bus, each call bounded by
    // NetworkManagerCall::timeoutMs. A profile or activation that goes away while it is read is left out.
    static std::expected<std::shared_ptr<const NetworkManagerSnapshot>, Failure> take();

    const std::vector<Profile> &profiles() const { return m_profiles; }

private:
    std::vector<Profile> m_profiles;
};

} // namespace nimbrel
