/*
 * Checks the window that stands in for a missing system tray: its wording, the ways to leave it,
 * its icon and its title bar buttons. The tests act on a real NoTrayWindow with clicks and keys,
 * then count quitRequested and settingsRequested, the signals by which it passes on what the
 * person chose. Nothing here acts on those signals, so the window's own behaviour is what gets
 * measured.
 */
#include "application/tray/AppIcon.h"
#include "application/tray/NoTrayWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace nimbrel;

class TestNoTrayWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysWhatToInstall();
    void everyWayOutQuits_data();
    void everyWayOutQuits();
    void opensTheSettingsAndStays();
    void goesQuietlyWhenATrayAppears();
    void carriesTheApplicationIconAndNoMaximizing();
};

void TestNoTrayWindow::saysWhatToInstall()
{
    NoTrayWindow window;
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Nimbrel \u2013 No System Tray"));
    QCOMPARE(window.heading()->text(), "No system tray found");
    const QString text = window.explanation()->text();
    // Looks for the parts a person needs to act on, not the whole text, so the wording around them
    // may change. The missing part is printed on failure.
    for (const char *part :
         {"\u201cAppIndicator and KStatusNotifierItem Support\u201d extension", "gnome-shell-extension-appindicator",
          "add a system tray", "as soon as a tray appears", "Closing it quits Nimbrel."})
        QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    for (const QLabel *label : {window.heading(), window.explanation()})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(window.settingsButton()->text(), QString::fromUtf8("Open Settings\u2026"));
    QCOMPARE(window.quitButton()->text(), "Quit Nimbrel");
}

void TestNoTrayWindow::everyWayOutQuits_data()
{
    QTest::addColumn<std::function<void(NoTrayWindow &)>>("leave");
    // Wrapping the lambda in std::function gives the value the column's exact type; a bare lambda
    // has a type of its own, which does not match the column.
    QTest::newRow("Quit Nimbrel") << std::function(
        [](NoTrayWindow &w) { QTest::mouseClick(w.quitButton(), Qt::LeftButton); });
    QTest::newRow("close button") << std::function([](NoTrayWindow &w) { w.close(); });
    QTest::newRow("Ctrl+W") << std::function(
        [](NoTrayWindow &w) { QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier); });
    QTest::newRow("Ctrl+Q") << std::function(
        [](NoTrayWindow &w) { QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); });
}

// Without a tray nothing else shows that Nimbrel runs: however the window is left, Nimbrel is asked to quit.
void TestNoTrayWindow::everyWayOutQuits()
{
    QFETCH(std::function<void(NoTrayWindow &)>, leave);
    NoTrayWindow window;
    QSignalSpy quit(&window, &NoTrayWindow::quitRequested);
    QSignalSpy settings(&window, &NoTrayWindow::settingsRequested);
    window.present();
    // Waits for the active window, not just a visible one, because Qt matches shortcuts such as
    // Ctrl+W against the window that has the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    leave(window);
    // Exactly one: a way out that asks to quit and also closes the window must not ask twice.
    QCOMPARE(quit.size(), 1);
    QCOMPARE(settings.size(), 0);
}

void TestNoTrayWindow::opensTheSettingsAndStays()
{
    NoTrayWindow window;
    QSignalSpy quit(&window, &NoTrayWindow::quitRequested);
    QSignalSpy settings(&window, &NoTrayWindow::settingsRequested);
    window.present();
    QTest::mouseClick(window.settingsButton(), Qt::LeftButton);
    QCOMPARE(settings.size(), 1);
    QCOMPARE(quit.size(), 0);
    QVERIFY(window.isVisible());
}

// Once a tray is there the delegate deletes the window: that must not read as the person closing it.
void TestNoTrayWindow::goesQuietlyWhenATrayAppears()
{
    auto window = std::make_unique<NoTrayWindow>();
    bool quitAsked = false;
    // The flag lives outside the window, so it can still be read after reset() has destroyed the
    // sender, and a signal sent during destruction would set it.
    connect(window.get(), &NoTrayWindow::quitRequested, this, [&quitAsked] { quitAsked = true; });
    window->present();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window.reset();
    QVERIFY(!quitAsked);
}

void TestNoTrayWindow::carriesTheApplicationIconAndNoMaximizing()
{
    // The picture travels inside the binary, for desktops whose theme has none of it.
    QVERIFY(!QIcon(":/icons/org.nimbrel.Nimbrel.svg").pixmap(32).isNull());
    // Comes before the window is made: a window without an icon of its own reports the
    // application's.
    QApplication::setWindowIcon(AppIcon::icon());
    NoTrayWindow window;
    QVERIFY(!window.windowIcon().pixmap(32).isNull());
    // Its width is capped: a maximize button would do nothing.
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Choosing window flags by hand can drop the default buttons, so the close button is checked
    // along with the missing maximize button.
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
}

QTEST_MAIN(TestNoTrayWindow)
#include "tst_NoTrayWindow.moc"
