#include "application/settings/PresetsTab.h"

#include "application/settings/PresetRow.h"
#include "application/settings/SettingsLook.h"
#include "application/settings/SettingsModel.h"
#include "application/settings/StatusLine.h"
#include "application/shared/SpeedTexts.h"
#include "core/LimitedRead.h"
#include "core/PresetOrdering.h"
#include "core/PresetTransfer.h"
#include "core/RegularFile.h"
#include "core/SettingsStore.h"
#include "core/SpeedTest.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace nimbrel {

namespace {

QString presetFilesFilter()
{
    return PresetsTab::tr("Preset files (*.json);;All files (*)");
}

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
        speed.text = PresetsTab::tr("%1, %2").arg(speed.text, lost);
    if (fastest) {
        speed.text = PresetsTab::tr("%1 · fastest").arg(speed.text);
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

} // namespace

PresetsTab::FileDialogs PresetsTab::systemFileDialogs()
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

PresetsTab::PresetsTab(SettingsModel &model, SpeedTest &speedTest, FileDialogs dialogs, QWidget *parent)
    : QWidget(parent), m_model(model), m_speedTest(speedTest), m_dialogs(std::move(dialogs))
{
    auto *content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(14, 4, 14, 4);
    m_list->setSpacing(0);
    m_list->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(content);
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
    m_testSpeed = new QPushButton(tr("Test Speed"), this);
    m_testSpeed->setToolTip(tr("Measure how fast the servers of each preset answer on the network you are on now"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 0, 14, 0);
    buttons->addWidget(m_add);
    buttons->addWidget(m_testSpeed);
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_export);

    m_speedLine = new QLabel(this);
    SettingsLook::makeSecondaryLine(*m_speedLine);
    m_speedLine->setWordWrap(true);
    m_speedProgress = new QProgressBar(this);
    m_speedProgress->setFormat(tr("%v of %m queries"));
    m_speedProgress->setAccessibleName(tr("Speed test progress"));
    m_cancelSpeed = new QPushButton(tr("Cancel"), this);
    m_cancelSpeed->setAccessibleName(tr("Cancel the speed test"));
    // The line has a row of its own, so that it never has to wrap beside the progress bar.
    auto *progress = new QHBoxLayout;
    progress->addWidget(m_speedProgress, 1);
    progress->addWidget(m_cancelSpeed);
    auto *speed = new QVBoxLayout;
    speed->setContentsMargins(14, 4, 14, 0);
    speed->addWidget(m_speedLine);
    speed->addLayout(progress);

    m_managedLine = new QLabel(this);
    SettingsLook::makeSecondaryLine(*m_managedLine);
    m_managedLine->setWordWrap(true);
    m_managedLine->setContentsMargins(14, 0, 14, 4);
    m_managedLine->hide();

    m_status = new StatusLine(this);
    m_status->setContentsMargins(14, 4, 14, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 14, 0, 14);
    layout->addWidget(m_managedLine);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);
    layout->addLayout(speed);
    layout->addWidget(m_status);

    connect(m_add, &QPushButton::clicked, this, &PresetsTab::addPreset);
    connect(m_import, &QPushButton::clicked, this, &PresetsTab::importPresets);
    connect(m_export, &QPushButton::clicked, this, &PresetsTab::exportPresets);
    connect(m_testSpeed, &QPushButton::clicked, this, [this] { m_speedTest.start(shownPresets()); });
    connect(m_cancelSpeed, &QPushButton::clicked, &m_speedTest, &SpeedTest::cancel);
    connect(&m_speedTest, &SpeedTest::started, this, [this] {
        m_speedTestCancelled = false;
        refreshSpeeds();
    });
    connect(&m_speedTest, &SpeedTest::cancelled, this, [this] {
        m_speedTestCancelled = true;
        refreshSpeeds();
    });
    connect(&m_speedTest, &SpeedTest::progressed, this, &PresetsTab::refreshSpeeds);
    connect(&m_speedTest, &SpeedTest::finished, this, &PresetsTab::refreshSpeeds);
    connect(&m_model, &SettingsModel::settingsChanged, this, &PresetsTab::refresh);
    connect(&m_model, &SettingsModel::supportsEncryptionChanged, this, [this] {
        for (const Entry &entry : std::as_const(m_entries))
            entry.row->setEncryptionSupported(m_model.supportsEncryption());
    });
    refresh();
}

QList<PresetRow *> PresetsTab::rows() const
{
    QList<PresetRow *> rows;
    for (const Entry &entry : m_entries)
        rows.append(entry.row);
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
    struct Shown
    {
        QUuid id;
        qsizetype occurrence;
        bool managed;
    };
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

    QList<Entry> previous = m_entries;
    QList<Entry> current;
    for (const Shown &wanted : std::as_const(shown)) {
        const auto found = std::find_if(previous.begin(), previous.end(), [&](const Entry &entry) {
            return entry.id == wanted.id && entry.occurrence == wanted.occurrence && entry.managed == wanted.managed;
        });
        Entry entry;
        if (found != previous.end()) {
            entry = *found;
            previous.erase(found);
        } else {
            entry = makeEntry(wanted.id, wanted.occurrence, wanted.managed);
        }
        if (!wanted.managed) {
            entry.row->setCanMoveUp(PresetOrdering::canMove(presets, wanted.id, -1));
            entry.row->setCanMoveDown(PresetOrdering::canMove(presets, wanted.id, 1));
        }
        entry.row->refresh();
        current.append(entry);
    }

    // Keyboard focus inside a row that goes away moves to the row that takes its place, else to "Add Preset".
    const QWidget *focus = QApplication::focusWidget();
    qsizetype focusIndex = -1;
    for (const Entry &gone : previous) {
        if (focus && gone.row->isAncestorOf(focus)) {
            focusIndex = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                      [&gone](const Entry &entry) { return entry.row == gone.row; }) -
                         m_entries.cbegin();
        }
        m_list->removeWidget(gone.row);
        m_list->removeWidget(gone.divider);
        gone.row->hide();
        gone.divider->hide();
        // Later: the row may be the one whose delete button is being clicked right now.
        gone.row->deleteLater();
        gone.divider->deleteLater();
    }

    for (qsizetype i = 0; i < current.size(); ++i) {
        if (m_list->indexOf(current[i].row) == 2 * i && m_list->indexOf(current[i].divider) == 2 * i + 1)
            continue;
        m_list->removeWidget(current[i].row);
        m_list->removeWidget(current[i].divider);
        m_list->insertWidget(int(2 * i), current[i].row);
        m_list->insertWidget(int(2 * i + 1), current[i].divider);
        // Shown now rather than when the layout gets round to it, so that a new row can take the focus at once.
        current[i].row->show();
        current[i].divider->show();
    }
    m_entries = current;

    // Tab follows the rows in their shown order, whatever order they were made in.
    QWidget *before = nullptr;
    for (const Entry &entry : std::as_const(m_entries)) {
        for (QWidget *widget : entry.row->focusOrder()) {
            if (before)
                setTabOrder(before, widget);
            before = widget;
        }
    }
    if (before)
        setTabOrder(before, m_add);
    setTabOrder(m_add, m_testSpeed);
    setTabOrder(m_testSpeed, m_import);
    setTabOrder(m_import, m_export);
    setTabOrder(m_export, m_cancelSpeed);

    if (focusIndex >= 0) {
        if (focusIndex < m_entries.size())
            m_entries[focusIndex].row->deleteButton()->setFocus(Qt::OtherFocusReason);
        else
            m_add->setFocus(Qt::OtherFocusReason);
    }
    refreshSpeeds();
}

PresetsTab::Entry PresetsTab::makeEntry(const QUuid &id, qsizetype occurrence, bool managed)
{
    SettingsModel &model = m_model;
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
    if (managed) {
        // Nothing the row does reaches a preset the administrator provides.
        binding = {[&model, id] { return model.managedPreset(id); }, [](const DNSPreset &) {}};
        actions = {[] {}, [] {}, [] {}, [] {}};
    }
    const QList<DNSPreset> &presets = m_model.settings().presets;
    Entry entry;
    entry.id = id;
    entry.occurrence = occurrence;
    entry.managed = managed;
    entry.row = new PresetRow(std::move(binding), std::move(actions), PresetOrdering::canMove(presets, id, -1),
                              PresetOrdering::canMove(presets, id, 1), m_scroll->widget());
    if (managed)
        entry.row->setManaged();
    entry.row->setEncryptionSupported(m_model.supportsEncryption());
    entry.divider = SettingsLook::divider(6, m_scroll->widget());
    return entry;
}

std::optional<DNSPreset> PresetsTab::presetOf(const Entry &entry) const
{
    return entry.managed ? m_model.managedPreset(entry.id) : m_model.preset(entry.id, entry.occurrence);
}

QList<DNSPreset> PresetsTab::shownPresets() const
{
    QList<DNSPreset> presets;
    for (const Entry &entry : m_entries) {
        if (const std::optional<DNSPreset> preset = presetOf(entry))
            presets.append(*preset);
    }
    return presets;
}

void PresetsTab::addPreset()
{
    m_model.addPreset();
    if (m_entries.isEmpty())
        return;
    // The new preset is the last row: bring it into view, ready for its name.
    PresetRow *row = m_entries.last().row;
    // The list's new height reaches the scroll bar through posted layout requests: taken now, so that the row can
    // be scrolled to before anything is typed into it.
    m_scroll->widget()->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_scroll->ensureWidgetVisible(m_entries.last().divider, 0, 0);
    row->nameField()->setFocus(Qt::OtherFocusReason);
    row->nameField()->selectAll();
}

void PresetsTab::importPresets()
{
    const QString path = m_dialogs.importPath(this);
    if (path.isEmpty())
        return;
    // Only a regular file: a FIFO or a device would keep the window waiting.
    QFile file;
    if (const auto opened = LimitedRead::openRegularFile(file, path); !opened) {
        m_status->showError(tr("Couldn't read \"%1\": %2. Choose a file you can read.").arg(path, opened.error()));
        return;
    }
    const auto document = LimitedRead::upTo(file, SettingsStore::maxDocumentBytes);
    if (!document && document.error() == LimitedRead::Failure::tooLarge) {
        m_status->showError(tr("Couldn't import \"%1\": it is larger than %2. Nothing was imported.")
                                .arg(path, PresetTransfer::sizeLimitText()));
        return;
    }
    if (!document) {
        m_status->showError(tr("Couldn't read \"%1\": %2. Choose a file you can read.").arg(path, file.errorString()));
        return;
    }
    const auto imported = m_model.importPresets(*document);
    if (!imported) {
        m_status->showError(tr("Couldn't import \"%1\": %2").arg(path, imported.error()));
        return;
    }
    m_status->showDone((*imported == 1 ? tr("Imported one preset from \"%1\".")
                                       : tr("Imported %n presets from \"%1\".", nullptr, int(*imported)))
                           .arg(path));
}

void PresetsTab::exportPresets()
{
    const QString path = m_dialogs.exportPath(this);
    if (path.isEmpty())
        return;
    const QByteArray document = m_model.exportDocument();
    // Only a regular file is replaced, never through a link, a FIFO or a device at that name.
    if (const auto written = RegularFile::replace(path, document); !written) {
        m_status->showError(
            tr("Couldn't export to \"%1\": %2. Choose a folder you can write to.").arg(path, written.error()));
        return;
    }
    const int exported = int(m_model.settings().presets.size());
    m_status->showDone(
        (exported == 1 ? tr("Exported one preset to \"%1\".") : tr("Exported %n presets to \"%1\".", nullptr, exported))
            .arg(path));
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

void PresetsTab::refreshSpeeds()
{
    const bool running = m_speedTest.isRunning();
    const QList<DNSPreset> presets = shownPresets();
    m_testSpeed->setEnabled(
        !running && std::ranges::any_of(presets, [](const DNSPreset &preset) { return !preset.servers.isEmpty(); }));
    m_speedProgress->setVisible(running);
    m_cancelSpeed->setVisible(running);
    if (running) {
        m_speedProgress->setMaximum(int(std::max<qsizetype>(1, m_speedTest.queriesTotal())));
        m_speedProgress->setValue(int(m_speedTest.queriesEnded()));
    }
    const std::optional<SpeedTestResult> &last = m_speedTest.last();
    const SpeedTestResult *shown = running ? &m_speedTest.current() : last ? &*last : nullptr;

    QStringList line;
    if (running)
        line.append(tr("Testing the servers of every preset…"));
    if (!running && m_speedTestCancelled)
        line.append(tr("The speed test was cancelled."));
    if (!running && last)
        line.append(SpeedTexts::measured(*last, locale()));
    m_speedLine->setText(line.join(u' '));
    m_speedLine->setVisible(!line.isEmpty());

    // A row shows the figure of its preset (the n-th of its id for the n-th row of that id) while its servers are
    // still those that were tested.
    QList<PresetSpeed> measured;
    QList<qsizetype> rowOf;
    for (qsizetype i = 0; shown && i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        const std::optional<DNSPreset> preset = presetOf(entry);
        qsizetype seen = 0;
        for (const PresetSpeed &speed : shown->presets) {
            if (speed.id != entry.id || seen++ != entry.occurrence)
                continue;
            if (preset && speed.servers == preset->servers) {
                measured.append(speed);
                rowOf.append(i);
            }
            break;
        }
    }
    // The fastest of those shown, once the test is over.
    const std::optional<qsizetype> fastest = running ? std::nullopt : SpeedTestRules::fastestPreset(measured);
    QList<std::optional<PresetRow::Speed>> speeds(m_entries.size());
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
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        m_entries.at(i).row->setSpeedWidth(width);
        m_entries.at(i).row->showSpeed(speeds.at(i));
    }
}

} // namespace nimbrel
