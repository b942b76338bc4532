#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace nimbrel {

// The line under a tab's buttons that says how the last action went: what it did in the secondary colour, what
// failed in red, and, after a deletion, what went with an "Undo" button for a few seconds. The text is shown as
// plain text: it names files and presets.
class StatusLine : public QWidget
{
    Q_OBJECT

public:
    // How long "Undo" stays offered.
    static constexpr int undoMs = 8000;

    explicit StatusLine(QWidget *parent = nullptr);

    void showDone(const QString &text);
    void showError(const QString &text);
    // Offers `undo` beside the text until undoMs have passed, another text is shown, or it is used once.
    void showUndo(const QString &text, std::function<void()> undo);
    void clear();

    QLabel *label() const { return m_label; }
    QPushButton *undoButton() const { return m_undo; }
    bool showsError() const { return m_error; }
    // Whether "Undo" is on offer now.
    bool offersUndo() const { return bool(m_undoAction); }

private:
    void show(const QString &text, bool error);

    QLabel *m_label;
    QPushButton *m_undo;
    QTimer m_undoTimer;
    std::function<void()> m_undoAction;
    bool m_error = false;
};

} // namespace nimbrel
