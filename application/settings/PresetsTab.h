#pragma once

#include "application/settings/SettingsModel.h"

#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nimbrel {

class PresetRow;
class SpeedTest;
class StatusLine;

// The "DNS Servers" tab: one editable row per preset, each followed by a divider, in a scrolling list, and an
// "Add Preset", "Test Speed", "Import…" and "Export…" buttons under it. A row belongs to its preset: it is made when
// the preset first shows, follows it when it moves, and keeps what the person typed until the preset is deleted. A
// status line under the buttons says what the last import or export did, in grey, or why it failed, in red (an
// invalid file changes nothing); after a deletion it offers "Undo" for a few seconds, which puts the preset back in
// its place.
//
// "Test Speed" measures every preset with the speed test, which keeps its results while Nimbrel runs: each row shows
// its preset's figure as it comes in, "no answer" in red when none of its servers answered, and the fastest preset is
// marked once the test is over. A progress bar and "Cancel" show while it runs, and when the results were measured
// after. A preset whose servers changed since shows no figure.
class PresetsTab : public QWidget
{
    Q_OBJECT

public:
    // Where the presets are imported from and exported to: the chosen path, or empty when the person cancels.
    struct FileDialogs
    {
        std::function<QString(QWidget *parent)> importPath;
        std::function<QString(QWidget *parent)> exportPath;
    };
    // The desktop's file dialogs.
    static FileDialogs systemFileDialogs();

    PresetsTab(SettingsModel &model, SpeedTest &speedTest, FileDialogs dialogs = systemFileDialogs(),
               QWidget *parent = nullptr);

    // The rows in the order of the presets.
    QList<PresetRow *> rows() const;
    QPushButton *addButton() const { return m_add; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *testSpeedButton() const { return m_testSpeed; }
    QProgressBar *speedProgress() const { return m_speedProgress; }
    QPushButton *cancelSpeedButton() const { return m_cancelSpeed; }
    QLabel *speedLine() const { return m_speedLine; }
    // Why presets cannot be added or changed, or applied, where the administrator says so, and each file of the
    // administrator's that could not be used; hidden when there is neither.
    QLabel *managedLine() const { return m_managedLine; }
    StatusLine *statusLine() const { return m_status; }

private:
    struct Entry
    {
        QUuid id;
        qsizetype occurrence = 0; // which preset of this id, should a hand-edited file repeat one
        bool managed = false;     // one the administrator provides, not one of the user's
        PresetRow *row = nullptr;
        QWidget *divider = nullptr;
    };

    void refresh();
    void refreshOnce();
    Entry makeEntry(const QUuid &id, qsizetype occurrence, bool managed);
    // The preset a row shows now.
    std::optional<DNSPreset> presetOf(const Entry &entry) const;
    // The presets a speed test measures: those the rows show.
    QList<DNSPreset> shownPresets() const;
    void addPreset();
    void importPresets();
    void exportPresets();
    void deletePreset(const QUuid &id);
    void refreshSpeeds();

    SettingsModel &m_model;
    SpeedTest &m_speedTest;
    FileDialogs m_dialogs;
    QScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QPushButton *m_add;
    QPushButton *m_import;
    QPushButton *m_export;
    QPushButton *m_testSpeed;
    QProgressBar *m_speedProgress;
    QPushButton *m_cancelSpeed;
    QLabel *m_speedLine;
    StatusLine *m_status;
    QLabel *m_managedLine;
    QList<Entry> m_entries;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    QList<QList<SettingsModel::RemovedPreset>> m_deletions; // those "Undo" puts back, in the order they were made
    bool m_speedTestCancelled = false;                      // the last test started here was cancelled
};

} // namespace nimbrel
