#include "application/settings/SpeedTestPanel.h"

#include "application/settings/PresetRow.h"
#include "application/settings/SettingsLook.h"
#include "application/shared/SpeedTexts.h"
#include "core/SpeedTest.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbrel {

namespace {

// A row's figure: quieter while its queries come in, red without an answer, the lost ones of its best server named.
PresetRow::Speed speedShown(const PresetSpeed &preset, bool fastest)
{
    using Look = PresetRow::Speed::Look;
    PresetRow::Speed speed{SpeedTexts::figure(preset), SpeedTexts::serverLines(preset), Look::measured};
    if (!preset.complete()) {
        speed.look = Look::measuring;
        return speed;
    }
    if (!preset.best) {
        speed.look = Look::noAnswer;
        return speed;
    }
    if (const QString lost = SpeedTexts::lostNote(preset); !lost.isEmpty())
        speed.text = SpeedTestPanel::tr("%1, %2").arg(speed.text, lost);
    if (fastest) {
        speed.text = SpeedTestPanel::tr("%1 · fastest").arg(speed.text);
        speed.look = Look::fastest;
    }
    return speed;
}

// The widest texts a row's figure can take in a test like `result`: a figure as long as the timeout, with the TLS
// set-up where a preset is encrypted, all queries but one lost and the fastest mark; and the texts while measuring
// and without an answer. The column of figures is as wide as the widest of them, so that the name fields keep
// their width while figures come in.
QStringList widestSpeeds(const SpeedTestResult &result)
{
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(result.timeout);
    const bool encrypted = std::ranges::any_of(result.presets, &PresetSpeed::encrypted);
    PresetSpeed measured;
    measured.perServer = {ServerSpeed{{},
                                      1,
                                      std::max<qsizetype>(0, result.queriesPerServer - 1),
                                      longest,
                                      encrypted ? std::optional(longest) : std::nullopt,
                                      {}}};
    measured.best = 0;
    measured.ended = measured.total = result.queriesPerServer;
    PresetSpeed measuring;
    measuring.total = 1;
    const PresetSpeed silent;
    return {speedShown(measured, true).text, speedShown(measuring, false).text, speedShown(silent, false).text};
}

// The presets of the rows, for a test.
QList<DNSPreset> presetsOf(const QList<SpeedTestPanel::ShownRow> &rows)
{
    QList<DNSPreset> presets;
    for (const SpeedTestPanel::ShownRow &row : rows) {
        if (row.preset)
            presets.append(*row.preset);
    }
    return presets;
}

} // namespace

SpeedTestPanel::SpeedTestPanel(SpeedTest &speedTest, ShownRows rows, QWidget *parent)
    : QWidget(parent), m_speedTest(speedTest), m_rows(std::move(rows))
{
    m_test = new QPushButton(tr("Test Speed"), this);
    m_test->setToolTip(tr("Measure how fast the servers of each preset answer on the network you are on now"));

    m_line = new QLabel(this);
    SettingsLook::makeSecondaryLine(*m_line);
    m_line->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setFormat(tr("%v of %m queries"));
    m_progress->setAccessibleName(tr("Speed test progress"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setAccessibleName(tr("Cancel the speed test"));
    // The line has a row of its own, so that it never has to wrap beside the progress bar.
    auto *progress = new QHBoxLayout;
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 4, 14, 0);
    layout->addWidget(m_line);
    layout->addLayout(progress);

    connect(m_test, &QPushButton::clicked, this, [this] { m_speedTest.start(presetsOf(m_rows())); });
    connect(m_cancel, &QPushButton::clicked, &m_speedTest, &SpeedTest::cancel);
    connect(&m_speedTest, &SpeedTest::started, this, [this] {
        m_cancelled = false;
        refresh();
    });
    connect(&m_speedTest, &SpeedTest::cancelled, this, [this] {
        m_cancelled = true;
        refresh();
    });
    connect(&m_speedTest, &SpeedTest::progressed, this, &SpeedTestPanel::refresh);
    connect(&m_speedTest, &SpeedTest::finished, this, &SpeedTestPanel::refresh);
}

void SpeedTestPanel::refresh()
{
    const bool running = m_speedTest.isRunning();
    const QList<ShownRow> rows = m_rows();
    const QList<DNSPreset> presets = presetsOf(rows);
    m_test->setEnabled(!running &&
                       std::ranges::any_of(presets, [](const DNSPreset &preset) { return !preset.servers.isEmpty(); }));
    m_progress->setVisible(running);
    m_cancel->setVisible(running);
    if (running) {
        m_progress->setMaximum(int(std::max<qsizetype>(1, m_speedTest.queriesTotal())));
        m_progress->setValue(int(m_speedTest.queriesEnded()));
    }
    const std::optional<SpeedTestResult> &last = m_speedTest.last();
    const SpeedTestResult *shown = running ? &m_speedTest.current() : last ? &*last : nullptr;

    QStringList line;
    if (running)
        line.append(tr("Testing the servers of every preset…"));
    if (!running && m_cancelled)
        line.append(tr("The speed test was cancelled."));
    if (!running && last)
        line.append(SpeedTexts::measured(*last, locale()));
    m_line->setText(line.join(u' '));
    m_line->setVisible(!line.isEmpty());
    // Without a line or a bar it would still take the room of its margins.
    setVisible(running || !line.isEmpty());

    // A row shows the figure of its preset (the n-th of its id for the n-th row of that id) while its servers are
    // still those that were tested.
    QList<PresetSpeed> measured;
    QList<qsizetype> rowOf;
    for (qsizetype i = 0; shown && i < rows.size(); ++i) {
        const ShownRow &row = rows.at(i);
        qsizetype seen = 0;
        for (const PresetSpeed &speed : shown->presets) {
            if (speed.id != row.id || seen++ != row.occurrence)
                continue;
            if (row.preset && speed.servers == row.preset->servers) {
                measured.append(speed);
                rowOf.append(i);
            }
            break;
        }
    }
    // The fastest of those shown, once the test is over.
    const std::optional<qsizetype> fastest = running ? std::nullopt : SpeedTestRules::fastestPreset(measured);
    QList<std::optional<PresetRow::Speed>> speeds(rows.size());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int width = 0;
    for (const QString &text : shown ? widestSpeeds(*shown) : QStringList())
        width = std::max(width, metrics.horizontalAdvance(text));
    for (qsizetype next = 0; next < rowOf.size(); ++next) {
        speeds[rowOf.at(next)] = speedShown(measured.at(next), fastest == next);
        width = std::max(width, metrics.horizontalAdvance(speeds[rowOf.at(next)]->text));
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows.at(i).row->setSpeedWidth(width);
        rows.at(i).row->showSpeed(speeds.at(i));
    }
}

} // namespace nimbrel
