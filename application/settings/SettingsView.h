#pragma once

#include <QWidget>

class QTabWidget;

namespace nimbrel {

class ConnectionsTab;
class GeneralTab;
class PresetsTab;
class SettingsModel;

// The settings window's content: three tabs, "DNS Servers", "Connections" and "General", over one model. The
// first tab is selected when it is made. Escape closes the window.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsView(SettingsModel &model, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    PresetsTab *presetsTab() const { return m_presets; }
    ConnectionsTab *connectionsTab() const { return m_connections; }
    GeneralTab *generalTab() const { return m_general; }

private:
    QTabWidget *m_tabs;
    PresetsTab *m_presets;
    ConnectionsTab *m_connections;
    GeneralTab *m_general;
};

} // namespace nimbrel
