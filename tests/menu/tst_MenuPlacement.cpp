/*
 * Runs MenuPlacement::topLeft over a table of tray icon rectangles and compares the corner it
 * returns. Screen, menu size and pointer are fixed in the test slot, so a row's expected point
 * varies with the icon alone.
 */
#include "application/menu/MenuPlacement.h"

#include <QTest>

using namespace nimbrel;

class TestMenuPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensAtTheIcon_data();
    void opensAtTheIcon();
};

void TestMenuPlacement::opensAtTheIcon_data()
{
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QPoint>("expected");

    // A 1920×1080 screen, a menu of 300×400, the pointer somewhere over the panel.
    QTest::newRow("a panel at the top: below the icon") << QRect(1700, 0, 24, 24) << QPoint(1620, 24);
    // The menu's bottom edge meets the icon's top: 1056 - 400 = 656.
    QTest::newRow("a panel at the bottom: above the icon") << QRect(100, 1056, 24, 24) << QPoint(100, 656);
    QTest::newRow("an icon at the left edge") << QRect(0, 1056, 24, 24) << QPoint(0, 656);
    QTest::newRow("a tray that tells no position: at the pointer") << QRect() << QPoint(1500, 1070);
    QTest::newRow("an icon off this screen: at the pointer") << QRect(-500, -500, 24, 24) << QPoint(1500, 1070);
    // Below the icon would start at 1200, above it at 300 - 400 = -100; neither fits, so y becomes
    // 0.
    QTest::newRow("a tall icon on a side panel: kept on the screen") << QRect(0, 300, 24, 900) << QPoint(0, 0);
}

void TestMenuPlacement::opensAtTheIcon()
{
    QFETCH(QRect, icon);
    QFETCH(QPoint, expected);
    QCOMPARE(MenuPlacement::topLeft(icon, QSize(300, 400), QRect(0, 0, 1920, 1080), QPoint(1500, 1070)), expected);
}

QTEST_APPLESS_MAIN(TestMenuPlacement)
#include "tst_MenuPlacement.moc"
