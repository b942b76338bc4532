#include "core/SpeedTest.h"

namespace nimbrel {

SpeedTest::SpeedTest(DNSQueryClient &client, SpeedTestOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_batch(client, m_options.maxInFlight)
{
    m_options.domain =
        SpeedTestRules::checkedDomain(m_options.domain).value_or(QString::fromLatin1(SpeedTestRules::defaultDomain));
    m_options.queriesPerServer = std::max<qsizetype>(1, m_options.queriesPerServer);
    connect(&m_batch, &DNSQueryBatch::resultReady, this, &SpeedTest::ended);
    connect(&m_batch, &DNSQueryBatch::finished, this, &SpeedTest::complete);
}

SpeedTest::~SpeedTest() = default;

void SpeedTest::start(const QList<DNSPreset> &presets)
{
    m_batch.cancel();
    m_current = SpeedTestResult{{}, m_options.domain, m_options.queriesPerServer, m_options.timeout, {}, {}};
    QList<DNSPreset> tested;
    for (const DNSPreset &preset : presets) {
        if (preset.servers.isEmpty())
            continue;
        tested.append(preset);
        PresetSpeed speed{preset.id, preset.name, preset.servers};
        for (const QString &server : preset.servers)
            speed.perServer.append(ServerSpeed{server});
        speed.total = preset.servers.size() * m_options.queriesPerServer;
        m_current.presets.append(speed);
    }
    m_ended = QList<QList<QList<DNSQueryResult>>>(tested.size());
    for (qsizetype i = 0; i < tested.size(); ++i)
        m_ended[i] = QList<QList<DNSQueryResult>>(tested.at(i).servers.size());
    m_plan = SpeedTestRules::plan(tested, m_options.queriesPerServer);
    m_queriesEnded = 0;

    QList<DNSQuery> queries;
    queries.reserve(m_plan.size());
    QRandomGenerator *random = QRandomGenerator::global();
    for (const SpeedTestRules::PlannedQuery &planned : std::as_const(m_plan)) {
        queries.append({tested.at(planned.preset).servers.at(planned.server),
                        SpeedTestRules::freshName(m_options.domain, *random), m_options.timeout});
    }
    m_running = true;
    Q_EMIT started();
    m_batch.start(std::move(queries));
}

void SpeedTest::cancel()
{
    m_batch.cancel();
    if (!std::exchange(m_running, false))
        return;
    Q_EMIT cancelled();
}

void SpeedTest::ended(qsizetype index, const DNSQueryResult &result)
{
    const SpeedTestRules::PlannedQuery planned = m_plan.at(index);
    QList<DNSQueryResult> &ended = m_ended[planned.preset][planned.server];
    ended.append(result);
    PresetSpeed &preset = m_current.presets[planned.preset];
    preset.perServer[planned.server] =
        SpeedTestRules::serverSpeed(preset.servers.at(planned.server), ended, m_options.timeout);
    preset.best = SpeedTestRules::bestServer(preset.perServer);
    ++preset.ended;
    ++m_queriesEnded;
    Q_EMIT progressed(planned.preset);
}

void SpeedTest::complete()
{
    m_running = false;
    m_current.takenAt = QDateTime::currentDateTime();
    m_current.fastest = SpeedTestRules::fastestPreset(m_current.presets);
    m_last = m_current;
    Q_EMIT finished();
}

} // namespace nimbrel
