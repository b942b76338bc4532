#include "application/settings/PresetFileTransfer.h"

#include "application/settings/SettingsModel.h"
#include "application/settings/StatusLine.h"
#include "core/PresetTransfer.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace nimbrel {

namespace {

QString presetFilesFilter()
{
    return PresetFileTransfer::tr("Preset files (*.json);;All files (*)");
}

} // namespace

PresetFileTransfer::FileDialogs PresetFileTransfer::systemFileDialogs()
{
    return {
        [](QWidget *parent) {
            return QFileDialog::getOpenFileName(parent, tr("Import Presets"), QDir::homePath(), presetFilesFilter());
        },
        [](QWidget *parent) {
            QFileDialog dialog(parent, tr("Export Presets"), QDir::homePath(), presetFilesFilter());
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // A name typed without ".json" gets it, before the dialog asks whether to replace a file of that name,
            // so that the import dialog's filter shows the file later.
            dialog.setDefaultSuffix(QStringLiteral("json"));
            dialog.selectFile(QStringLiteral("nimbrel-presets.json"));
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return QString();
            return dialog.selectedFiles().constFirst();
        },
    };
}

PresetFileTransfer::PresetFileTransfer(SettingsModel &model, StatusLine &status, FileDialogs dialogs, QWidget *window)
    : QObject(window), m_model(model), m_status(status), m_dialogs(std::move(dialogs)), m_window(window)
{}

void PresetFileTransfer::importPresets()
{
    const QString path = m_dialogs.importPath(m_window);
    if (path.isEmpty())
        return;
    // Only a regular file: a FIFO or a device would keep the window waiting.
    const auto document = PresetTransfer::readFile(path, PresetTransfer::Opening::regularFileOnly);
    if (!document && document.error().kind == PresetTransfer::FileFailure::Kind::tooLarge) {
        m_status.showError(tr("Couldn't import \"%1\": it is larger than %2. Nothing was imported.")
                               .arg(path, PresetTransfer::sizeLimitText()));
        return;
    }
    if (!document) {
        m_status.showError(
            tr("Couldn't read \"%1\": %2. Choose a file you can read.").arg(path, document.error().reason));
        return;
    }
    const auto imported = m_model.importPresets(*document);
    if (!imported) {
        m_status.showError(tr("Couldn't import \"%1\": %2").arg(path, imported.error()));
        return;
    }
    m_status.showDone((*imported == 1 ? tr("Imported one preset from \"%1\".")
                                      : tr("Imported %n presets from \"%1\".", nullptr, int(*imported)))
                          .arg(path));
}

void PresetFileTransfer::exportPresets()
{
    const QString path = m_dialogs.exportPath(m_window);
    if (path.isEmpty())
        return;
    // Only a regular file is replaced, never through a link, a FIFO or a device at that name.
    if (const auto written = PresetTransfer::writeFile(path, m_model.exportedPresets()); !written) {
        m_status.showError(
            tr("Couldn't export to \"%1\": %2. Choose a folder you can write to.").arg(path, written.error()));
        return;
    }
    const int exported = int(m_model.settings().presets.size());
    m_status.showDone(
        (exported == 1 ? tr("Exported one preset to \"%1\".") : tr("Exported %n presets to \"%1\".", nullptr, exported))
            .arg(path));
}

} // namespace nimbrel
