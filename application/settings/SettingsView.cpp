/*
 * Builds the content of the settings window in the constructor: three pages over one shared model,
 * the tab widget holding them, two text lines at the foot and the window's shortcuts. Afterwards
 * the model's saveErrorChanged signal leads to refreshFoot(), which reads the model afresh instead
 * of keeping a copy of its state. Sizes are set in two stages: the constructor sets the least
 * sizes the pages need, and fitInto() lowers them for a small screen.
 */
#include "application/settings/SettingsView.h"

#include "application/settings/ConnectionsTab.h"
#include "application/settings/GeneralTab.h"
#include "application/settings/PresetsTab.h"
#include "application/settings/SettingsLook.h"
#include "application/settings/SettingsModel.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nimbrel {

SettingsView::SettingsView(SettingsModel &model, SpeedTest &speedTest, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // The pages are made without a parent; addTab() below hands each to the tab widget, which then
    // owns and deletes it.
    m_presets = new PresetsTab(model, speedTest);
    m_connections = new ConnectionsTab(model);
    m_general = new GeneralTab(model);

    const QPalette colours = palette();
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(false);
    m_tabs->addTab(
        m_presets,
        SettingsLook::icon({QStringLiteral("view-list-bullet-symbolic"), QStringLiteral("view-list-details")},
                           QStringLiteral("list"), colours),
        tr("DNS Servers"));
    m_tabs->addTab(m_connections,
                   SettingsLook::icon({QStringLiteral("network-workgroup-symbolic"), QStringLiteral("network-wired")},
                                      QStringLiteral("network"), colours),
                   tr("Connections"));
    m_tabs->addTab(
        m_general,
        SettingsLook::icon({QStringLiteral("preferences-system-symbolic"), QStringLiteral("preferences-system")},
                           QStringLiteral("gear"), colours),
        tr("General"));
    m_tabs->setCurrentIndex(0);
    // Never smaller than this, nor than its pages need: in a language with long words a row of buttons needs more,
    // and a minimum set by hand would otherwise squeeze them under their texts.
    m_tabs->setMinimumSize(QSize(480, 380).expandedTo(m_tabs->minimumSizeHint()));

    m_defaultsLine = new QLabel(this);
    SettingsLook::makeErrorLine(*m_defaultsLine);
    m_saveErrorLine = new QLabel(this);
    SettingsLook::makeErrorLine(*m_saveErrorLine);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_defaultsLine);
    layout->addWidget(m_saveErrorLine);
    // Asked for only once the layout is filled, since the hint comes from the layout. The larger
    // value wins in each direction: a hint of 530 by 390 gives 530 by 400.
    setMinimumSize(QSize(500, 400).expandedTo(minimumSizeHint()));

    for (const QKeySequence &keys : {QKeySequence(QKeySequence::Cancel), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *close = new QShortcut(keys, this);
        // Works wherever the focus is inside this window, on any page, but not from another
        // window.
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &SettingsView::quitRequested);

    connect(&m_model, &SettingsModel::saveErrorChanged, this, &SettingsView::refreshFoot);
    // The signal reports later changes only; this call shows what the model already holds.
    refreshFoot();
}

void SettingsView::fitInto(const QRect &available)
{
    // The frame around the window takes room of its own.
    const QSize frame = frameGeometry().size() - geometry().size();
    // With 800 by 600 available and a frame of 10 by 40, the room is 790 by 560. The floor of 1 by
    // 1 keeps the size valid should the frame be larger than the area.
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    // resize() does not go below the minimum size, so the minimums come down first. They are only
    // ever lowered here: a later call with a larger area does not raise them again.
    m_tabs->setMinimumSize(m_tabs->minimumSize().boundedTo(room));
    setMinimumSize(minimumSize().boundedTo(room));
    resize(size().boundedTo(room));
    QRect placed = frameGeometry();
    placed.setSize(size() + frame);
    // move() places the corner of the frame, not of the content, so the centred rectangle includes
    // the frame.
    placed.moveCenter(available.center());
    move(placed.topLeft());
}

void SettingsView::refreshFoot()
{
    // When both are set, the reason for the defaults wins and the moved-aside text is not shown.
    const auto &defaults = m_model.defaultsReason();
    const auto &movedAside = m_model.movedAside();
    m_defaultsLine->setText(defaults ? tr("The settings shown are the defaults: %1. Make the settings folder "
                                          "writable and start Nimbrel again.")
                                           .arg(*defaults)
                            : movedAside ? *movedAside
                                         : QString());
    m_defaultsLine->setVisible(defaults || movedAside);
    const auto &saveError = m_model.saveError();
    m_saveErrorLine->setText(saveError ? tr("Couldn't save settings: %1").arg(*saveError) : QString());
    // Hidden without an error, so that the layout gives the line no room.
    m_saveErrorLine->setVisible(saveError.has_value());
}

} // namespace nimbrel
