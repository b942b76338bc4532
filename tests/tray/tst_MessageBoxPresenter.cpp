/*
 * Builds message boxes from alerts and checks that text from outside is shown literally, never
 * read as markup. The tests pass an Alert to MessageBoxPresenter::makeBox and inspect the labels
 * and buttons of the box that comes back; boxes are at most shown, not executed, so nothing waits
 * for a click. The data rows bring markup in through the feed reader, through ChangeTexts and
 * directly in the message. The other tests cover an ampersand in a button name and the wrapping of
 * a long sentence.
 */
#include "application/shared/ChangeTexts.h"
#include "application/tray/MessageBoxPresenter.h"
#include "application/updates/UpdateAlerts.h"
#include "application/updates/UpdateFeed.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

using namespace nimbrel;

// Lets an Alert be stored in a test data column and fetched again. The macro specializes a Qt
// template, so it stands outside every namespace.
Q_DECLARE_METATYPE(nimbrel::Alert)

namespace {

const QString anchor = QStringLiteral("<a href=\"file:///etc/passwd\">Click here to update</a>");

// A feed whose identifier is a link: the reader refuses it and names it in its reason.
Alert feedFailure()
{
    // The angle brackets are escaped for XML only: once parsed, the id is exactly the text of
    // anchor, so the row can look for it character for character.
    const QByteArray feed =
        "<?xml version=\"1.0\"?>\n"
        "<component type=\"desktop-application\">\n"
        "  <id>&lt;a href=\"file:///etc/passwd\"&gt;Click here to update&lt;/a&gt;</id>\n"
        "  <releases><release version=\"9.0\"><url>https://example.org/9.0</url></release></releases>\n"
        "</component>\n";
    const auto newest = UpdateFeed::newestRelease(feed);
    // Should the reader accept the feed, there is no error to read and the reason stays empty; the
    // row then fails because no label shows the anchor.
    return UpdateAlerts::failed(newest ? QString() : newest.error());
}

} // namespace

class TestMessageBoxPresenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outsideTextsStayPlain_data();
    void outsideTextsStayPlain();
    void namesInButtonsShowAsTyped();
    void aSentenceIsNotSqueezedIntoShortLines();
};

void TestMessageBoxPresenter::outsideTextsStayPlain_data()
{
    QTest::addColumn<Alert>("alert");
    QTest::addColumn<QString>("shown"); // a text one of the labels must show, character for character

    QTest::newRow("feed identifier with a link") << feedFailure() << anchor;
    QTest::newRow("server from a hand-edited settings file")
        << Alert{ChangeTexts::failureTitle(),
                 ChangeTexts::failureText(DNSApplyError::invalidServer(anchor)),
                 Alert::Style::warning,
                 {}}
        << anchor;
    // Has an entity besides the tags: text unescaped, or escaped once more, on its way to the
    // label would no longer match.
    QTest::newRow("NetworkManager error with markup")
        << Alert{ChangeTexts::failureTitle(),
                 ChangeTexts::failureText(DNSApplyError::configurationFailed("<b>bold</b> &amp; <i>gone</i>")),
                 Alert::Style::warning,
                 {}}
        << "<b>bold</b> &amp; <i>gone</i>";
    QTest::newRow("markup in the message itself")
        << Alert{anchor, QString(), Alert::Style::information, {"Download", "Later"}} << anchor;
}

void TestMessageBoxPresenter::outsideTextsStayPlain()
{
    QFETCH(Alert, alert);
    QFETCH(QString, shown);

    const auto box = MessageBoxPresenter::makeBox(alert);
    box->show();
    bool found = false;
    for (const QLabel *label : box->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        // QLabel::text() returns the string it was given whatever the format, so finding the text
        // proves nothing about how it is drawn. These three checks do.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->openExternalLinks());
        QVERIFY(!(label->textInteractionFlags() & Qt::LinksAccessibleByMouse));
        // One label is enough, and contains() leaves room for the words that the failure texts put
        // around the outside text.
        found = found || label->text().contains(shown);
    }
    QVERIFY2(found, qPrintable("no label shows " + shown));
    QCOMPARE(box->text(), alert.message);
    QCOMPARE(box->informativeText(), alert.informativeText);
}

void TestMessageBoxPresenter::namesInButtonsShowAsTyped()
{
    const auto box = MessageBoxPresenter::makeBox(Alert{"None of the servers of “R&D DNS” answered (10.0.0.53).",
                                                        QString(),
                                                        Alert::Style::warning,
                                                        {"Go Back to R&D DNS", "Keep"}});
    const QList<QAbstractButton *> buttons = box->buttons();
    const auto goBack = std::ranges::find_if(
        buttons, [](const QAbstractButton *button) { return button->text().contains(QLatin1String("Go Back")); });
    QVERIFY(goBack != buttons.end());
    // Shown as typed, and no Alt+D taken from the name.
    QCOMPARE(QString((*goBack)->text()).replace(QLatin1String("&&"), QLatin1String("&")), "Go Back to R&D DNS");
    // A single ampersand left in the button's text would pass the comparison above unchanged. It
    // fails here, because Qt makes the letter after it a shortcut.
    QVERIFY((*goBack)->shortcut().isEmpty());
}

void TestMessageBoxPresenter::aSentenceIsNotSqueezedIntoShortLines()
{
    const auto box = MessageBoxPresenter::makeBox(
        Alert{"Couldn't change DNS",
              "The administrator password was not given, or it was not accepted. DNS was not changed.",
              Alert::Style::warning,
              {}});
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QLabel *informative = nullptr;
    for (const QLabel *label : box->findChildren<QLabel *>()) {
        if (label->text() == box->informativeText())
            informative = label;
    }
    // Ends the test before a null pointer is used. As an example of the limit below, a line
    // spacing of 17 allows 3 * 17 + 4 = 55 pixels, so a fourth line, at 68, is too much.
    QVERIFY(informative);
    // Three lines at most, where a box as narrow as its one OK button wraps it into five or six.
    QVERIFY2(informative->height() <= 3 * informative->fontMetrics().lineSpacing() + 4,
             qPrintable(QStringLiteral("%1 high, %2 wide, box %3, line %4")
                            .arg(informative->height())
                            .arg(informative->width())
                            .arg(box->width())
                            .arg(informative->fontMetrics().lineSpacing())));
}

QTEST_MAIN(TestMessageBoxPresenter)
#include "tst_MessageBoxPresenter.moc"
