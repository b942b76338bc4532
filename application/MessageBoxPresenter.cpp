#include "application/MessageBoxPresenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace nimbrel {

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

    // A tray application has no window of its own in front: bring the alert there.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

} // namespace nimbrel
