/*
 * Shows one message at a time, with an optional undo action that lives no longer than its message.
 * Each text goes through show(), which drops any pending undo before setting the new one;
 * showUndo() then arms action, button and timer again. The timer and the button both end in
 * clear(), which is show() with an empty text and so hides the line.
 */
#include "application/settings/StatusLine.h"

#include "application/settings/SettingsLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace nimbrel {

StatusLine::StatusLine(QWidget *parent) : QWidget(parent)
{
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setFont(SettingsLook::captionFont(m_label->font()));
    m_undo = new QPushButton(tr("Undo"), this);
    m_undo->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_undo);

    m_undoTimer.setSingleShot(true);
    m_undoTimer.setInterval(undoMs);
    connect(&m_undoTimer, &QTimer::timeout, this, &StatusLine::clear);
    connect(m_undo, &QPushButton::clicked, this, [this] {
        // Taken first: undoing may show a text of its own.
        const std::function<void()> undo = std::exchange(m_undoAction, nullptr);
        // Clearing after the call would wipe a text the undo had just shown.
        clear();
        if (undo)
            undo();
    });
    QWidget::hide();
}

void StatusLine::show(const QString &text, bool error)
{
    m_undoTimer.stop();
    m_undoAction = nullptr;
    m_undo->hide();
    m_error = error;
    QPalette colours = palette();
    // Starts from this widget's palette, not the label's, so the red of an earlier error does not
    // carry over.
    colours.setColor(QPalette::WindowText,
                     error ? SettingsLook::errorText(colours) : colours.color(QPalette::PlaceholderText));
    m_label->setPalette(colours);
    m_label->setText(text);
    setVisible(!text.isEmpty());
}

void StatusLine::showDone(const QString &text)
{
    show(text, false);
}

void StatusLine::showError(const QString &text)
{
    show(text, true);
}

void StatusLine::showUndo(const QString &text, std::function<void()> undo)
{
    // Must come first: show() stops the timer, drops the action and hides the button. A second
    // offer after 5 seconds therefore gets its full 8.
    show(text, false);
    m_undoAction = std::move(undo);
    m_undo->show();
    m_undoTimer.start();
}

void StatusLine::clear()
{
    show(QString(), false);
}

} // namespace nimbrel
