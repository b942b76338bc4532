#pragma once

#include "core/LinkResolver.h"

#include <QObject>

namespace nimbrel {

// systemd-resolved asked on the system bus: its ResolveHostname on one link, with the cache bypassed, and its
// global DNS-over-TLS mode, which says whether it checks servers' certificates.
class ResolvedLinkResolver final : public QObject, public LinkResolver
{
    Q_OBJECT

public:
    // ResolveHostname's flags (org.freedesktop.resolve1(5)): on the way in, unicast DNS only and no cache; on the
    // way out, whether the answer came over an encrypted transport or never left this computer.
    static constexpr quint64 flagDns = quint64(1) << 0;
    static constexpr quint64 flagNoCache = quint64(1) << 12;
    static constexpr quint64 flagConfidential = quint64(1) << 18;

    explicit ResolvedLinkResolver(QObject *parent = nullptr);

    void lookUp(const QString &device, const QString &name, std::chrono::milliseconds timeout, Done done) override;
};

} // namespace nimbrel
