#pragma once

#include "application/settings/KeyedRowList.h"
#include "application/settings/PresetFileTransfer.h"
#include "application/settings/SettingsModel.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nimbrel {

class PresetRow;
class SpeedTest;
class SpeedTestPanel;
class StatusLine;

// The "DNS Servers" tab: one editable row per preset, each followed by a divider, in a scrolling list, and an
// "Add Preset", "Test Speed", "Import…" and "Export…" buttons under it. A row belongs to its preset: it is made when
// the preset first shows, follows it when it moves, and keeps what the person typed until the preset is deleted. A
// status line under the buttons says what the last import or export did (PresetFileTransfer); after a deletion it
// offers "Undo" for a few seconds, which puts the preset back in its place. Between the two, the speed test's panel
// (SpeedTestPanel).
class PresetsTab : public QWidget
{
    Q_OBJECT

public:
    PresetsTab(SettingsModel &model, SpeedTest &speedTest,
               PresetFileTransfer::FileDialogs dialogs = PresetFileTransfer::systemFileDialogs(),
               QWidget *parent = nullptr);

    // The rows in the order of the presets.
    QList<PresetRow *> rows() const;
    QPushButton *addButton() const { return m_add; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *exportButton() const { return m_export; }
    SpeedTestPanel *speedTestPanel() const { return m_speedPanel; }
    // Why presets cannot be added or changed, or applied, where the administrator says so, and each file of the
    // administrator's that could not be used; hidden when there is neither.
    QLabel *managedLine() const { return m_managedLine; }
    StatusLine *statusLine() const { return m_status; }

private:
    // What a row shows: a preset of the user's, or one the administrator provides.
    struct Shown
    {
        QUuid id;
        qsizetype occurrence = 0; // which preset of this id, should a hand-edited file repeat one
        bool managed = false;     // one the administrator provides, not one of the user's

        bool operator==(const Shown &) const = default;
    };
    struct Row
    {
        PresetRow *editor = nullptr;
        QWidget *divider = nullptr;
    };

    void refresh();
    void refreshOnce();
    Row makeRow(const Shown &shown);
    // The preset a row shows now.
    std::optional<DNSPreset> presetOf(const Shown &shown) const;
    void addPreset();
    void deletePreset(const QUuid &id);

    SettingsModel &m_model;
    QVBoxLayout *m_list; // in the widget that m_scroll scrolls
    KeyedRowList<Shown, Row> m_rows;
    QScrollArea *m_scroll;
    QPushButton *m_add;
    QPushButton *m_import;
    QPushButton *m_export;
    SpeedTestPanel *m_speedPanel;
    StatusLine *m_status;
    PresetFileTransfer *m_files;
    QLabel *m_managedLine;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    QList<QList<SettingsModel::RemovedPreset>> m_deletions; // those "Undo" puts back, in the order they were made
};

} // namespace nimbrel
