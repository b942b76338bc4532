#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;

namespace nimbrel {

class ConnectionsTab;
class GeneralTab;
class PresetsTab;
class SettingsModel;
class SpeedTest;

// The settings window's content: three tabs, "DNS Servers", "Connections" and "General", over one model. The
// first tab is selected when it is made. Escape and Ctrl+W close the window; Ctrl+Q asks to quit the application. At
// its foot, in red: why the settings shown are the defaults when the file could be neither read nor set aside, and why
// the last save failed, until one succeeds.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    SettingsView(SettingsModel &model, SpeedTest &speedTest, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    PresetsTab *presetsTab() const { return m_presets; }
    ConnectionsTab *connectionsTab() const { return m_connections; }
    GeneralTab *generalTab() const { return m_general; }
    QLabel *defaultsLine() const { return m_defaultsLine; }
    QLabel *saveErrorLine() const { return m_saveErrorLine; }

    // Shrinks the least size, and the size, to what fits in this area of a screen (at a large scale factor a small
    // screen has less room than the window would like), and moves the window inside it, centred.
    void fitInto(const QRect &available);

Q_SIGNALS:
    // Ctrl+Q: the person wants to quit Nimbrel.
    void quitRequested();

private:
    void refreshFoot();

    SettingsModel &m_model;
    QTabWidget *m_tabs;
    PresetsTab *m_presets;
    ConnectionsTab *m_connections;
    GeneralTab *m_general;
    QLabel *m_defaultsLine;
    QLabel *m_saveErrorLine;
};

} // namespace nimbrel
