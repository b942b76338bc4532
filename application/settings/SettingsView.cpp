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

SettingsView::SettingsView(SettingsModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    m_presets = new PresetsTab(model);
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
    m_tabs->setMinimumSize(480, 380);

    m_defaultsLine = new QLabel(this);
    SettingsLook::makeErrorLine(*m_defaultsLine);
    m_saveErrorLine = new QLabel(this);
    SettingsLook::makeErrorLine(*m_saveErrorLine);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_defaultsLine);
    layout->addWidget(m_saveErrorLine);
    setMinimumSize(500, 400);

    auto *close = new QShortcut(QKeySequence::Cancel, this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    connect(&m_model, &SettingsModel::saveErrorChanged, this, &SettingsView::refreshFoot);
    refreshFoot();
}

void SettingsView::refreshFoot()
{
    const auto &defaults = m_model.defaultsReason();
    m_defaultsLine->setText(defaults ? tr("The settings shown are the defaults: ") + *defaults +
                                           tr(". Make the settings folder writable and start Nimbrel again.")
                                     : QString());
    m_defaultsLine->setVisible(defaults.has_value());
    const auto &saveError = m_model.saveError();
    m_saveErrorLine->setText(saveError ? tr("Couldn't save settings: ") + *saveError : QString());
    m_saveErrorLine->setVisible(saveError.has_value());
}

} // namespace nimbrel
