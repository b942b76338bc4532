/*
 * A plain-text heading and explanation above two buttons, all built in the constructor and owned
 * by the window as child widgets. The window neither opens settings nor quits by itself: the
 * buttons and Ctrl+Q only emit signals for the owner to act on. Ctrl+W and the title bar's close
 * button go through closeEvent, which emits the same quit signal.
 */
#include "application/tray/NoTrayWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace nimbrel {

namespace {

QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Its width is capped, so it offers no maximizing.
NoTrayWindow::NoTrayWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Nimbrel \u2013 No System Tray"));

    m_heading = paragraph(tr("No system tray found"), this);
    // Scales the label's own font, so the heading follows the desktop's text size: 10 points
    // become 12.
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_heading->setFont(bold);

    m_explanation = paragraph(
        tr("Nimbrel lives in the system tray, but this desktop has none, so its icon and menu have nowhere to go.\n\n"
           "On GNOME, install the “AppIndicator and KStatusNotifierItem Support” extension (Debian package "
           "gnome-shell-extension-appindicator) and turn it on in Extensions.\n\n"
           "On other desktops, add a system tray (also called notification area or status notifier) to the panel.\n\n"
           "Nimbrel puts its icon up as soon as a tray appears, and this window then closes by itself. Closing it "
           "quits Nimbrel."),
        this);
    // Selectable, so that the package name can be copied into a terminal.
    m_explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_settings = new QPushButton(tr("Open Settings\u2026"), this);
    m_quit = new QPushButton(tr("Quit Nimbrel"), this);
    connect(m_settings, &QPushButton::clicked, this, &NoTrayWindow::settingsRequested);
    connect(m_quit, &QPushButton::clicked, this, &NoTrayWindow::quitRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_settings);
    buttons->addWidget(m_quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_explanation);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);
    setMaximumWidth(560);

    // WindowShortcut makes both keys work whichever child has the focus, but only while this
    // window is active.
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    close->setContext(Qt::WindowShortcut);
    // Goes through closeEvent, which emits quitRequested; connecting the key to that signal as
    // well would emit it twice.
    connect(close, &QShortcut::activated, this, &QWidget::close);
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &NoTrayWindow::quitRequested);
}

void NoTrayWindow::present()
{
    // The size must be settled first, as centring depends on it: 500 by 300 in an available area
    // of 1920 by 1040 at 0,0 goes to 710,370.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect placed = frameGeometry();
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    // show() alone does not bring forward a window that is already visible behind others, hence
    // the other two calls.
    show();
    raise();
    activateWindow();
}

void NoTrayWindow::closeEvent(QCloseEvent *event)
{
    // Without a tray nothing else shows that Nimbrel runs: a closed window must not leave it running unseen.
    Q_EMIT quitRequested();
    event->accept();
}

} // namespace nimbrel
