#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nimbrel {

class PresetRow;
class SettingsModel;

// The "DNS Servers" tab: one editable row per preset, each followed by a divider, in a scrolling list, and an
// "Add Preset", "Import…" and "Export…" buttons under it. A row belongs to its preset: it is made when the preset first
// shows, follows it when it moves, and keeps what the person typed until the preset is deleted. Why the last import or
// export failed shows in red under the buttons until one succeeds; an invalid file changes nothing.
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

    explicit PresetsTab(SettingsModel &model, FileDialogs dialogs = systemFileDialogs(), QWidget *parent = nullptr);

    // The rows in the order of the presets.
    QList<PresetRow *> rows() const;
    QPushButton *addButton() const { return m_add; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *exportButton() const { return m_export; }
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

    SettingsModel &m_model;
    FileDialogs m_dialogs;
    QScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QPushButton *m_add;
    QPushButton *m_import;
    QPushButton *m_export;
    QLabel *m_transferError;
    QList<Entry> m_entries;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace nimbrel
