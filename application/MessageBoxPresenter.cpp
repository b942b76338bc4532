#include "application/MessageBoxPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace nimbrel {

namespace {

// Notes when the application is about to quit or the session to end. Both close every window, a message box as
// if Escape had been pressed; such an ending is no answer of the person's.
class QuitWatch final : public QObject
{
public:
    QuitWatch()
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_ending = true; });
    }
    bool ending() const { return m_ending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            m_ending = true;
        return false;
    }

private:
    bool m_ending = false;
};

} // namespace

int MessageBoxPresenter::present(const Alert &alert)
{
    QMessageBox box;
    box.setIcon(alert.style == Alert::Style::warning ? QMessageBox::Warning : QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Nimbrel"));
    box.setText(alert.message);
    box.setInformativeText(alert.informativeText);

    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        QPushButton *button =
            box.addButton(alert.buttons.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons.append(button);
        if (i == 0)
            box.setDefaultButton(button);
    }
    if (alert.buttons.isEmpty())
        box.setStandardButtons(QMessageBox::Ok);
    // Escape and the close button choose the last of several buttons: "Later", "Leave It".
    if (buttons.size() > 1)
        box.setEscapeButton(buttons.last());

    // A tray application has no window of its own in front: bring the alert there.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    const QuitWatch watch;
    box.exec();
    if (watch.ending())
        return -1;
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

} // namespace nimbrel
