#pragma once

#include "core/DNSOverTLSClient.h"

#include <QList>
#include <QSet>
#include <QTimer>
#include <map>

namespace nimbrel::test {

// A DNS over TLS client whose exchanges end as scripted per server address: the set-up's result, then every query
// with the same result, each report from the event loop as a real client sends it. A server without a script
// fails its set-up. It records what was started and cancelled.
class ScriptedDNSOverTLSClient final : public DNSOverTLSClient
{
public:
    struct Script
    {
        std::expected<std::chrono::microseconds, QString> setUp;
        DNSQueryResult query;
    };

    QList<DNSOverTLSExchange> started;
    QList<Ticket> cancelled;
    std::map<QString, Script> scripts;

    Ticket start(const DNSOverTLSExchange &exchange, SetUp setUp, Ended ended) override
    {
        const Ticket ticket = m_next++;
        started.append(exchange);
        m_open.insert(ticket);
        const auto found = scripts.find(exchange.server);
        const Script script =
            found != scripts.end()
                ? found->second
                : Script{std::unexpected(QStringLiteral("No script for %1.").arg(exchange.server)), {}};
        QTimer::singleShot(0, [this, ticket, script, setUp, ended, count = exchange.names.size()] {
            if (!m_open.contains(ticket))
                return;
            setUp(script.setUp);
            for (qsizetype i = 0; script.setUp && i < count && m_open.contains(ticket); ++i)
                ended(i, script.query);
            m_open.remove(ticket);
        });
        return ticket;
    }

    void cancel(Ticket ticket) override
    {
        if (m_open.remove(ticket))
            cancelled.append(ticket);
    }

    qsizetype open() const { return m_open.size(); }

private:
    QSet<Ticket> m_open;
    Ticket m_next = 1;
};

} // namespace nimbrel::test
