#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace nimbrel {

class SettingsModel;
class StatusLine;

// Imports presets from a file and exports them to one, from the "DNS Servers" tab: a file dialog asks where, and
// the status line says what was done, in grey, or why it failed, in red. An import adds the presets of the file and
// updates those already there; an invalid file changes nothing. An export writes every preset.
class PresetFileTransfer : public QObject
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

    // The dialogs open over `window`, which also owns this.
    PresetFileTransfer(SettingsModel &model, StatusLine &status, FileDialogs dialogs, QWidget *window);

    void importPresets();
    void exportPresets();

private:
    SettingsModel &m_model;
    StatusLine &m_status;
    FileDialogs m_dialogs;
    QWidget *m_window;
};

} // namespace nimbrel
