#pragma once

#include <QString>
#include <QStringList>

namespace nimbrel {

// A modal message: what the user reads and the buttons they may press.
struct Alert
{
    enum class Style { warning, information };

    QString message;
    QString informativeText;
    Style style = Style::warning;
    QStringList buttons; // in order, the first is the default; empty: a single OK button

    bool operator==(const Alert &) const = default;
};

// Shows alerts. The product shows message boxes; tests record what would have been shown.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    // Blocks until the user answers; returns the index of the chosen button (Escape and the close button choose
    // the last of several), or -1 when the alert ended without an answer: the application quit or the session
    // ended while it was open.
    virtual int present(const Alert &alert) = 0;
};

} // namespace nimbrel
