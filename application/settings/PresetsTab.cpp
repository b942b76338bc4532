#include "application/settings/PresetsTab.h"

#include "application/settings/PresetRow.h"
#include "application/settings/SettingsLook.h"
#include "application/settings/SettingsModel.h"
#include "application/settings/SpeedTestPanel.h"
#include "application/settings/StatusLine.h"
#include "core/PresetOrdering.h"
#include "core/PresetTransfer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace nimbrel {

PresetsTab::PresetsTab(SettingsModel &model, SpeedTest &speedTest, PresetFileTransfer::FileDialogs dialogs,
                       QWidget *parent)
    : QWidget(parent), m_model(model), m_list(new QVBoxLayout(new QWidget)), m_rows(*m_list, [](const Row &row) {
          return QList<QWidget *>{row.editor, row.divider};
      })
{
    m_list->setContentsMargins(14, 4, 14, 4);
    m_list->setSpacing(0);
    m_list->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_list->parentWidget());
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    m_add = new QPushButton(tr("Add Preset"), this);
    m_import = new QPushButton(tr("Import…"), this);
    m_import->setToolTip(tr("Add the presets of a file; a preset already here is updated"));
    m_import->setAccessibleName(tr("Import presets"));
    m_export = new QPushButton(tr("Export…"), this);
    m_export->setToolTip(tr("Save every preset to a file"));
    m_export->setAccessibleName(tr("Export presets"));
    m_speedPanel = new SpeedTestPanel(
        speedTest,
        [this] {
            QList<SpeedTestPanel::ShownRow> rows;
            for (const auto &entry : m_rows.entries())
                rows.append({entry.key.id, entry.key.occurrence, presetOf(entry.key), entry.row.editor});
            return rows;
        },
        this);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 0, 14, 0);
    buttons->addWidget(m_add);
    buttons->addWidget(m_speedPanel->testButton());
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_export);

    m_managedLine = new QLabel(this);
    SettingsLook::makeSecondaryLine(*m_managedLine);
    m_managedLine->setWordWrap(true);
    m_managedLine->setContentsMargins(14, 0, 14, 4);
    m_managedLine->hide();

    m_status = new StatusLine(this);
    m_status->setContentsMargins(14, 4, 14, 0);
    m_files = new PresetFileTransfer(m_model, *m_status, std::move(dialogs), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 14, 0, 14);
    layout->addWidget(m_managedLine);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_speedPanel);
    layout->addWidget(m_status);

    connect(m_add, &QPushButton::clicked, this, &PresetsTab::addPreset);
    connect(m_import, &QPushButton::clicked, m_files, &PresetFileTransfer::importPresets);
    connect(m_export, &QPushButton::clicked, m_files, &PresetFileTransfer::exportPresets);
    connect(&m_model, &SettingsModel::settingsChanged, this, &PresetsTab::refresh);
    connect(&m_model, &SettingsModel::supportsEncryptionChanged, this, [this] {
        for (const auto &entry : m_rows.entries())
            entry.row.editor->setEncryptionSupported(m_model.supportsEncryption());
    });
    refresh();
}

QList<PresetRow *> PresetsTab::rows() const
{
    QList<PresetRow *> rows;
    for (const auto &entry : m_rows.entries())
        rows.append(entry.row.editor);
    return rows;
}

void PresetsTab::refresh()
{
    // A new row may commit while it is being made (stored entries with stray blanks), which changes the settings
    // again: such a change is taken up once the running pass is over.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        refreshOnce();
    } while (m_refreshAgain);
    m_refreshing = false;
}

void PresetsTab::refreshOnce()
{
    const QList<DNSPreset> presets = m_model.settings().presets;
    const ManagedConfiguration &managed = m_model.managed();
    // The administrator's presets come first and stay as they are; the user's own follow, less a copy of a managed
    // one (the managed one stands for it), and none at all where the administrator keeps presets from being changed.
    QList<Shown> shown;
    for (const DNSPreset &preset : managed.presets)
        shown.append({preset.id, 0, true});
    QHash<QUuid, qsizetype> seen;
    for (const DNSPreset &preset : presets) {
        const qsizetype occurrence = seen[preset.id]++;
        if (!managed.presetsLocked && !managed.isManaged(preset.id))
            shown.append({preset.id, occurrence, false});
    }
    m_add->setEnabled(!managed.presetsLocked);
    m_import->setEnabled(!managed.presetsLocked);
    QStringList managedLines;
    if (managed.presetsLocked) {
        managedLines.append(tr("Your administrator manages the presets on this computer: they cannot be added, "
                               "changed or imported here."));
    } else if (managed.onlyManagedPresets) {
        managedLines.append(tr("On this computer only the presets your administrator provides can be applied."));
    }
    // A file of the administrator's that could not be used, with its path and why, as the tray names it.
    managedLines.append(managed.problems);
    m_managedLine->setText(managedLines.join(u'\n'));
    m_managedLine->setVisible(!managedLines.isEmpty());

    // Keyboard focus inside a row that goes away moves to the row that takes its place, else to "Add Preset".
    const std::optional<qsizetype> focusPlace = m_rows.update(
        shown, [this](const Shown &wanted) { return makeRow(wanted); },
        [&presets](const Shown &wanted, const Row &row) {
            if (!wanted.managed) {
                row.editor->setCanMoveUp(PresetOrdering::canMove(presets, wanted.id, -1));
                row.editor->setCanMoveDown(PresetOrdering::canMove(presets, wanted.id, 1));
            }
            row.editor->refresh();
        });

    // Tab follows the rows in their shown order, whatever order they were made in.
    QWidget *before = nullptr;
    for (const auto &entry : m_rows.entries()) {
        for (QWidget *widget : entry.row.editor->focusOrder()) {
            if (before)
                setTabOrder(before, widget);
            before = widget;
        }
    }
    if (before)
        setTabOrder(before, m_add);
    setTabOrder(m_add, m_speedPanel->testButton());
    setTabOrder(m_speedPanel->testButton(), m_import);
    setTabOrder(m_import, m_export);
    setTabOrder(m_export, m_speedPanel->cancelButton());

    if (focusPlace) {
        if (*focusPlace < m_rows.entries().size())
            m_rows.entries().at(*focusPlace).row.editor->deleteButton()->setFocus(Qt::OtherFocusReason);
        else
            m_add->setFocus(Qt::OtherFocusReason);
    }
    m_speedPanel->refresh();
}

PresetsTab::Row PresetsTab::makeRow(const Shown &shown)
{
    SettingsModel &model = m_model;
    const QUuid id = shown.id;
    const qsizetype occurrence = shown.occurrence;
    PresetBinding binding{
        [&model, id, occurrence] { return model.preset(id, occurrence); },
        [&model, occurrence](const DNSPreset &preset) { model.setPreset(preset, occurrence); },
    };
    PresetRow::Actions actions{
        [&model] { model.persist(); },
        [&model, id] { model.movePreset(id, -1); },
        [&model, id] { model.movePreset(id, 1); },
        [this, id] { deletePreset(id); },
    };
    if (shown.managed) {
        // Nothing the row does reaches a preset the administrator provides.
        binding = {[&model, id] { return model.managedPreset(id); }, [](const DNSPreset &) {}};
        actions = {[] {}, [] {}, [] {}, [] {}};
    }
    const QList<DNSPreset> &presets = m_model.settings().presets;
    Row row;
    row.editor = new PresetRow(std::move(binding), std::move(actions), PresetOrdering::canMove(presets, id, -1),
                               PresetOrdering::canMove(presets, id, 1), m_scroll->widget());
    if (shown.managed)
        row.editor->setManaged();
    row.editor->setEncryptionSupported(m_model.supportsEncryption());
    row.divider = SettingsLook::divider(6, m_scroll->widget());
    return row;
}

std::optional<DNSPreset> PresetsTab::presetOf(const Shown &shown) const
{
    return shown.managed ? m_model.managedPreset(shown.id) : m_model.preset(shown.id, shown.occurrence);
}

void PresetsTab::addPreset()
{
    m_model.addPreset();
    if (m_rows.entries().isEmpty())
        return;
    // The new preset is the last row: bring it into view, ready for its name.
    const Row &row = m_rows.entries().constLast().row;
    // The list's new height reaches the scroll bar through posted layout requests: taken now, so that the row can
    // be scrolled to before anything is typed into it.
    m_scroll->widget()->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_scroll->ensureWidgetVisible(row.divider, 0, 0);
    row.editor->nameField()->setFocus(Qt::OtherFocusReason);
    row.editor->nameField()->selectAll();
}

void PresetsTab::deletePreset(const QUuid &id)
{
    const QList<SettingsModel::RemovedPreset> removed = m_model.deletePreset(id);
    if (removed.isEmpty())
        return;
    // Deletions while "Undo" is offered (a double click lands on the trash button of the row that moved up under
    // the pointer) are undone together.
    if (!m_status->offersUndo())
        m_deletions.clear();
    m_deletions.append(removed);
    qsizetype count = 0;
    for (const auto &deletion : std::as_const(m_deletions))
        count += deletion.size();
    const QString &named = removed.first().preset.name;
    const QString text = count == 1 ? tr("Deleted \"%1\".").arg(isBlank(named) ? PresetTransfer::fallbackName() : named)
                                    : tr("Deleted %n presets.", nullptr, int(count));
    m_status->showUndo(text, [this] {
        // The last deletion first, so that each preset finds the place it had.
        for (qsizetype i = m_deletions.size() - 1; i >= 0; --i)
            m_model.restorePresets(m_deletions.at(i));
        m_deletions.clear();
    });
}

} // namespace nimbrel
