#include "application/tray/MessageBoxPresenter.h"

#include "application/menu/MenuLabel.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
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

constexpr int minimumWidthInCharacters = 64;

// Which of the alert's buttons a push button is; the platform's own OK button has none.
constexpr const char *buttonIndexProperty = "nimbrelAlertButton";

} // namespace

std::unique_ptr<QMessageBox> MessageBoxPresenter::makeBox(const Alert &alert)
{
    auto box = std::make_unique<QMessageBox>();
    box->setIcon(alert.style == Alert::Style::warning ? QMessageBox::Warning : QMessageBox::Information);
    box->setWindowTitle(QStringLiteral("Nimbrel"));
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.message);
    box->setInformativeText(alert.informativeText);
    // QMessageBox guesses the informative text's format and lets its links open: make it plain text too.
    for (QLabel *label : box->findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(label->textInteractionFlags() & ~Qt::LinksAccessibleByMouse &
                                       ~Qt::LinksAccessibleByKeyboard);
    }

    QPushButton *button = nullptr;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        // A button may name a preset ("Go Back to R&D DNS"): its '&' is no mnemonic marker.
        button = box->addButton(MenuLabel::forQMenu(alert.buttons.at(i)),
                                i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        button->setProperty(buttonIndexProperty, static_cast<int>(i));
        if (i == 0)
            box->setDefaultButton(button);
    }
    if (alert.buttons.isEmpty())
        box->setStandardButtons(QMessageBox::Ok);
    // Escape and the close button choose the last of several buttons: "Later", "Leave It".
    if (alert.buttons.size() > 1)
        box->setEscapeButton(button);

    // QMessageBox makes itself as narrow as its buttons, wrapping a sentence into short lines; a width of some
    // sixty characters in the box's own font keeps a sentence or two on a few lines in every language.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const int width = box->fontMetrics().averageCharWidth() * minimumWidthInCharacters;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

    // A tray application has no window of its own in front: bring the alert there.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

int MessageBoxPresenter::present(const Alert &alert)
{
    const std::unique_ptr<QMessageBox> box = makeBox(alert);
    box->show();
    box->raise();
    box->activateWindow();
    const QuitWatch watch;
    box->exec();
    if (watch.ending())
        return -1;
    const QAbstractButton *clicked = box->clickedButton();
    const QVariant index = clicked ? clicked->property(buttonIndexProperty) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

} // namespace nimbrel
