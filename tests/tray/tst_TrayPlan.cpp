#include "application/tray/TrayPlan.h"

#include <QTest>

using namespace nimbrel;
using namespace nimbrel::TrayPlan;

Q_DECLARE_METATYPE(nimbrel::TrayPlan::Trays)
Q_DECLARE_METATYPE(nimbrel::TrayPlan::Icon)
Q_DECLARE_METATYPE(nimbrel::TrayPlan::IconStep)

namespace {

const Trays unanswered{std::nullopt, false};
const Trays unansweredWithXTray{std::nullopt, true};
const Trays none{false, false};
const Trays host{true, false};
const Trays xTray{false, true};
const Trays both{true, true};

} // namespace

class TestTrayPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheTrays_data();
    void followsTheTrays();
    void aNewIconTakesTheHostWhereThereIsOne_data();
    void aNewIconTakesTheHostWhereThereIsOne();
};

void TestTrayPlan::followsTheTrays_data()
{
    QTest::addColumn<Trays>("trays");
    QTest::addColumn<Icon>("icon");
    // -1: the window is left as it is; 0: hidden; 1: shown.
    QTest::addColumn<int>("window");
    QTest::addColumn<IconStep>("step");

    // At start.
    QTest::newRow("bus not answered yet: nothing") << unanswered << Icon::none << -1 << IconStep::keep;
    // Qt would export the icon as a StatusNotifierItem if a host turned out to be there.
    QTest::newRow("bus not answered yet: nothing, not even with an X tray")
        << unansweredWithXTray << Icon::none << -1 << IconStep::keep;
    QTest::newRow("no tray at start: the window") << none << Icon::none << 1 << IconStep::keep;
    QTest::newRow("a host: the icon") << host << Icon::none << 0 << IconStep::make;
    QTest::newRow("an X tray: the icon") << xTray << Icon::none << 0 << IconStep::make;
    QTest::newRow("both: the icon") << both << Icon::none << 0 << IconStep::make;

    // The panel goes and comes back: the window shows meanwhile; Qt puts the icon back by itself.
    QTest::newRow("host gone: the window, the icon kept") << none << Icon::statusNotifier << 1 << IconStep::keep;
    QTest::newRow("host back: the window goes") << host << Icon::statusNotifier << 0 << IconStep::keep;
    QTest::newRow("X tray gone: the window, the icon kept") << none << Icon::xembed << 1 << IconStep::keep;
    QTest::newRow("X tray back: the window goes") << xTray << Icon::xembed << 0 << IconStep::keep;

    // The other kind appears beside the icon's: nothing moves, so nothing flickers or shows twice.
    QTest::newRow("X tray beside the host") << both << Icon::statusNotifier << 0 << IconStep::keep;
    QTest::newRow("host beside the X tray") << both << Icon::xembed << 0 << IconStep::keep;

    // Only the other kind is left: a new process, whose icon Qt exports the other way.
    QTest::newRow("host gone, X tray left") << xTray << Icon::statusNotifier << 0 << IconStep::restart;
    QTest::newRow("X tray gone, host left") << host << Icon::xembed << 0 << IconStep::restart;
}

void TestTrayPlan::followsTheTrays()
{
    QFETCH(Trays, trays);
    QFETCH(Icon, icon);
    QFETCH(int, window);
    QFETCH(IconStep, step);

    const Step planned = next(trays, icon);
    QCOMPARE(planned.window, window < 0 ? std::nullopt : std::optional(window == 1));
    QCOMPARE(planned.icon, step);
}

void TestTrayPlan::aNewIconTakesTheHostWhereThereIsOne_data()
{
    QTest::addColumn<Trays>("trays");
    QTest::addColumn<Icon>("kind");
    QTest::newRow("none") << none << Icon::none;
    QTest::newRow("host") << host << Icon::statusNotifier;
    QTest::newRow("X tray") << xTray << Icon::xembed;
    QTest::newRow("both: as Qt picks") << both << Icon::statusNotifier;
}

void TestTrayPlan::aNewIconTakesTheHostWhereThereIsOne()
{
    QFETCH(Trays, trays);
    QFETCH(Icon, kind);
    QCOMPARE(kindFor(trays), kind);
}

QTEST_APPLESS_MAIN(TestTrayPlan)
#include "tst_TrayPlan.moc"
