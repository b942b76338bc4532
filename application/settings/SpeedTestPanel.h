#pragma once

#include "core/DNSPreset.h"

#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace nimbrel {

class PresetRow;
class SpeedTest;

// The speed test of the "DNS Servers" tab. Its "Test Speed" button, which the tab places among its own buttons (and
// then owns), measures every preset the rows show with the speed test, which keeps its results while Nimbrel runs: each
// row shows its preset's figure as it comes in, "no answer" in red when none of its servers answered, and the fastest
// preset is marked once the test is over. A preset whose servers changed since shows no figure. The panel itself,
// under the buttons, shows a progress bar and "Cancel" while the test runs, and when the results were measured
// after; it is hidden while it has nothing to say.
class SpeedTestPanel : public QWidget
{
    Q_OBJECT

public:
    // A row of the tab and the preset it shows now.
    struct ShownRow
    {
        QUuid id;
        qsizetype occurrence = 0;        // which preset of this id, should a hand-edited file repeat one
        std::optional<DNSPreset> preset; // none while its preset is gone
        PresetRow *row = nullptr;
    };
    // The rows of the tab, in their order.
    using ShownRows = std::function<QList<ShownRow>()>;

    SpeedTestPanel(SpeedTest &speedTest, ShownRows rows, QWidget *parent = nullptr);

    // Shows the test's state, and on each row the figure of its preset; for the tab to call when its rows changed.
    void refresh();

    QPushButton *testButton() const { return m_test; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *line() const { return m_line; }

private:
    SpeedTest &m_speedTest;
    ShownRows m_rows;
    QPushButton *m_test;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QLabel *m_line;
    bool m_cancelled = false; // the last test started here was cancelled
};

} // namespace nimbrel
