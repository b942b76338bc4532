/*
 * Runs one speed test at a time over two paths that meet in record(). Plain queries go out as one
 * batch and come back through ended(), while servers of encrypted presets wait in a queue from
 * which openConnections() feeds a limited number of TLS connections. record() refreshes the
 * figures in m_current and emits progressed(). completeWhenDone() ends the test once the batch has
 * finished and no server waits or holds a connection. Slots may cancel or restart the test from
 * inside a signal, so code that goes on after record() compares m_generation with the value it had
 * before.
 */
#include "core/SpeedTest.h"

#include "core/ServerEntry.h"

#include <QCoreApplication>

namespace nimbrel {

SpeedTest::SpeedTest(DNSQueryClient &client, DNSOverTLSClient &tlsClient, SpeedTestOptions options, QObject *parent)
    : SpeedTest(client, &tlsClient, std::move(options), parent)
{}

SpeedTest::SpeedTest(DNSQueryClient &client, SpeedTestOptions options, QObject *parent)
    : SpeedTest(client, nullptr, std::move(options), parent)
{}

// m_batch is built from m_options, so m_options must stay declared before it in the class.
SpeedTest::SpeedTest(DNSQueryClient &client, DNSOverTLSClient *tlsClient, SpeedTestOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_batch(client, m_options.maxInFlight), m_tlsClient(tlsClient)
{
    m_options.domain =
        SpeedTestRules::checkedDomain(m_options.domain).value_or(QString::fromLatin1(SpeedTestRules::defaultDomain));
    m_options.queriesPerServer = std::max<qsizetype>(1, m_options.queriesPerServer);
    // With a limit of 0, openConnections() would never take a waiting server and a test with
    // encrypted presets would never end.
    m_options.maxConnections = std::max<qsizetype>(1, m_options.maxConnections);
    connect(&m_batch, &DNSQueryBatch::resultReady, this, &SpeedTest::ended);
    connect(&m_batch, &DNSQueryBatch::finished, this, [this] {
        m_plainDone = true;
        completeWhenDone();
    });
}

SpeedTest::~SpeedTest()
{
    // The callbacks of a connection capture this, so they must not run after the object is gone.
    // m_tlsClient is not null here, as entries are added only after openConnections() has checked
    // it.
    for (const auto &[ticket, server] : m_connections)
        m_tlsClient->cancel(ticket);
}

void SpeedTest::start(const QList<DNSPreset> &presets)
{
    cancel();
    m_current = SpeedTestResult{{}, m_options.domain, m_options.queriesPerServer, m_options.timeout, {}, {}};
    // The plan holds the plain queries only: the presets asked over TLS take part without their servers.
    QList<DNSPreset> plain;
    m_waitingServers.clear();
    m_progress.clear();
    for (const DNSPreset &preset : presets) {
        if (preset.servers.isEmpty())
            continue;
        const bool encrypted = preset.encryption != DnsEncryption::none;
        // Counts only the presets kept: for [one without servers, A, B], A gets 0 and B gets 1.
        const qsizetype index = m_current.presets.size();
        PresetSpeed speed{preset.id, preset.name, preset.servers};
        for (qsizetype server = 0; server < preset.servers.size(); ++server) {
            speed.perServer.append(ServerSpeed{preset.servers.at(server)});
            if (encrypted)
                m_waitingServers.append({index, server});
        }
        speed.total = preset.servers.size() * m_options.queriesPerServer;
        speed.encrypted = encrypted;
        m_current.presets.append(speed);
        m_progress.append(QList<ServerProgress>(preset.servers.size()));
        // An encrypted preset stays in the list with its servers removed, so that the preset
        // indexes in m_plan also fit m_current.presets and m_progress.
        plain.append(preset);
        if (encrypted)
            plain.last().servers.clear();
    }
    m_plan = SpeedTestRules::plan(plain, m_options.queriesPerServer);
    // A plain preset with 2 servers and an encrypted one with 3, at 5 queries each, give 10 + 3 *
    // 5 = 25.
    m_queriesTotal = m_plan.size() + m_waitingServers.size() * m_options.queriesPerServer;
    m_queriesEnded = 0;

    QList<DNSQuery> queries;
    queries.reserve(m_plan.size());
    QRandomGenerator *random = QRandomGenerator::global();
    for (const SpeedTestRules::PlannedQuery &planned : std::as_const(m_plan)) {
        // Plain DNS has no use for a TLS name: the query goes to the address.
        queries.append({ServerEntry::address(plain.at(planned.preset).servers.at(planned.server)),
                        SpeedTestRules::freshName(m_options.domain, *random), m_options.timeout});
    }
    m_running = true;
    m_plainDone = false;
    Q_EMIT started();
    m_batch.start(std::move(queries));
    openConnections();
}

void SpeedTest::cancel()
{
    // Tells callers further up the stack that their test is over, when a slot cancels during
    // record().
    ++m_generation;
    m_batch.cancel();
    for (const auto &[ticket, server] : std::exchange(m_connections, {}))
        m_tlsClient->cancel(ticket);
    m_waitingServers.clear();
    // start() comes through here each time, so the signal is sent only if a test was running.
    if (!std::exchange(m_running, false))
        return;
    Q_EMIT cancelled();
}

void SpeedTest::ended(qsizetype index, const DNSQueryResult &result)
{
    // The batch was filled in the order of m_plan, so its index finds the server.
    record(m_plan.at(index), {result});
}

void SpeedTest::record(SpeedTestRules::PlannedQuery server, const QList<DNSQueryResult> &results)
{
    ServerProgress &progress = m_progress[server.preset][server.server];
    progress.ended.append(results);
    PresetSpeed &preset = m_current.presets[server.preset];
    // Recomputed from all results so far. serverSpeed() knows neither the set-up time nor the
    // failure reason, so both are copied in again from m_progress.
    ServerSpeed speed =
        SpeedTestRules::serverSpeed(preset.servers.at(server.server), progress.ended, m_options.timeout);
    speed.tlsSetup = progress.tlsSetup;
    speed.failure = progress.failure;
    preset.perServer[server.server] = speed;
    preset.best = SpeedTestRules::bestServer(preset.perServer);
    preset.ended += results.size();
    m_queriesEnded += results.size();
    Q_EMIT progressed(server.preset);
}

void SpeedTest::openConnections()
{
    QRandomGenerator *random = QRandomGenerator::global();
    const quint64 generation = m_generation;
    while (m_running && !m_waitingServers.isEmpty() && qsizetype(m_connections.size()) < m_options.maxConnections) {
        const SpeedTestRules::PlannedQuery server = m_waitingServers.takeFirst();
        if (!m_tlsClient) {
            fail(server,
                 QCoreApplication::translate("nimbrel::SpeedTest", "DNS over TLS cannot be measured in this program."));
            // A slot that restarted the test has already refilled the queue, and this loop still
            // carries the old generation.
            if (generation != m_generation)
                return;
            continue;
        }
        const ServerEntry::Parts entry =
            ServerEntry::split(m_current.presets.at(server.preset).servers.at(server.server));
        DNSOverTLSExchange exchange{entry.address, entry.tlsName, {}, m_options.tlsSetupTimeout, m_options.timeout};
        for (qsizetype i = 0; i < m_options.queriesPerServer; ++i)
            exchange.names.append(SpeedTestRules::freshName(m_options.domain, *random));
        const DNSOverTLSClient::Ticket ticket = m_tlsClient->start(
            exchange, [this, server](const auto &setup) { setUp(server, setup); },
            [this, server, generation](qsizetype, const DNSQueryResult &result) {
                // The generation is compared before m_progress is read, because after a restart
                // these indexes may lie past its end.
                record(server, {result});
                // A slot may have cancelled or restarted the test.
                if (generation == m_generation &&
                    m_progress.at(server.preset).at(server.server).ended.size() == m_options.queriesPerServer)
                    connectionEnded(server);
            });
        m_connections.emplace(ticket, server);
    }
    // Needed when the last server fails or the last connection closes after the batch has
    // finished: no later event would end the test.
    completeWhenDone();
}

void SpeedTest::setUp(SpeedTestRules::PlannedQuery server,
                      const std::expected<std::chrono::microseconds, QString> &setup)
{
    if (setup) {
        // Stored twice: m_progress keeps it for later record() calls, m_current shows it before
        // the first answer.
        m_progress[server.preset][server.server].tlsSetup = *setup;
        m_current.presets[server.preset].perServer[server.server].tlsSetup = *setup;
        return;
    }
    const quint64 generation = m_generation;
    fail(server, setup.error());
    if (generation == m_generation)
        connectionEnded(server);
}

void SpeedTest::fail(SpeedTestRules::PlannedQuery server, const QString &reason)
{
    // Without a connection none of its queries can be sent: each is lost, for that reason.
    m_progress[server.preset][server.server].failure = reason;
    // One call records all the losses, so progressed() comes once and the count of ended queries
    // still reaches the total.
    record(server, QList<DNSQueryResult>(m_options.queriesPerServer, DNSQueryResult::failure(reason)));
}

void SpeedTest::connectionEnded(SpeedTestRules::PlannedQuery server)
{
    // The callbacks do not know their ticket, but a server has at most one connection, so the
    // preset and server pair identifies it.
    std::erase_if(m_connections, [server](const auto &entry) { return entry.second == server; });
    openConnections();
}

void SpeedTest::completeWhenDone()
{
    if (m_running && m_plainDone && m_waitingServers.isEmpty() && m_connections.empty())
        complete();
}

void SpeedTest::complete()
{
    // All state is settled before finished() is emitted, so a slot can read last() or start
    // another test.
    m_running = false;
    m_current.takenAt = QDateTime::currentDateTime();
    m_current.fastest = SpeedTestRules::fastestPreset(m_current.presets);
    m_last = m_current;
    Q_EMIT finished();
}

} // namespace nimbrel
