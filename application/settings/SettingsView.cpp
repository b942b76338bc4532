#include "application/settings/SettingsView.h"

#include "application/settings/ConnectionsTab.h"
#include "application/settings/GeneralTab.h"
#include "application/settings/PresetsTab.h"
#include "application/settings/SettingsLook.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nimbrel {

SettingsView::SettingsView(SettingsModel &model, QWidget *parent) : QWidget(parent)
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

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    setMinimumSize(500, 400);

    auto *close = new QShortcut(QKeySequence::Cancel, this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

} // namespace nimbrel
