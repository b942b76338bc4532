#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace nimbrel {

// Shown at start when the desktop has no system tray: says so, and what to install or turn on to get one. Nimbrel
// has no other window to be reached by, so closing this one (its close button, Ctrl+W) quits, as do its "Quit
// Nimbrel" button and Ctrl+Q. When a tray appears the owner deletes the window, which closes nothing and quits
// nothing.
class NoTrayWindow : public QWidget
{
    Q_OBJECT

public:
    explicit NoTrayWindow(QWidget *parent = nullptr);

    // Shows the window centred on the primary screen, in front.
    void present();

    QLabel *heading() const { return m_heading; }
    QLabel *explanation() const { return m_explanation; }
    QPushButton *settingsButton() const { return m_settings; }
    QPushButton *quitButton() const { return m_quit; }

Q_SIGNALS:
    void settingsRequested();
    void quitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_heading;
    QLabel *m_explanation;
    QPushButton *m_settings;
    QPushButton *m_quit;
};

} // namespace nimbrel
