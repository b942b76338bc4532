#pragma once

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
class SettingsModel;
class SpeedTest;

// The "DNS Servers" tab: one editable row per preset, each followed by a divider, in a scrolling list, and an
// "Add Preset", "Test Speed", "Import…" and "Export…" buttons under it. A row belongs to its preset: it is made when
// the preset first shows, follows it when it moves, and keeps what the person typed until the preset is deleted. Why
// the last import or export failed shows in red under the buttons until one succeeds; an invalid file changes nothing.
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
    QLabel *transferErrorLine() const { return m_transferError; }

private:
    struct Entry
    {
        QUuid id;
        qsizetype occurrence = 0; // which preset of this id, should a hand-edited file repeat one
        PresetRow *row = nullptr;
        QWidget *divider = nullptr;
    };

    void refresh();
    void refreshOnce();
    Entry makeEntry(const QUuid &id, qsizetype occurrence);
    void addPreset();
    void importPresets();
    void exportPresets();
    void showTransferError(const QString &error);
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
    QLabel *m_transferError;
    QList<Entry> m_entries;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    bool m_speedTestCancelled = false; // the last test started here was cancelled
};

} // namespace nimbrel
