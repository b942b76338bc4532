/*
 * Checks that MenuRenderer fills a QMenu from a list of MenuLine, reuses the actions on a later
 * render, and folds a service's lines into a submenu when the height limit is too small. menuOf
 * builds a StatusMenu::Input and sends it through StatusMenu::describe, so the tests render
 * described menus rather than handmade lines. Action pointers compared across renders tell a
 * reused action from a new one, while shown and actionTitled read the result back. The last test
 * also puts the menu on the screen and measures its pixels.
 */
#include "application/menu/MenuLayout.h"
#include "application/menu/MenuRenderer.h"
#include "application/menu/StatusMenu.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace nimbrel;

namespace {

// A menu's lines in a table's cell (a list of lines cannot be a cell itself: its lines nest).
struct Lines
{
    QList<MenuLine> lines;
};

const NetworkServiceInfo wifi{ServiceID("wifi-uuid"), "Wi-Fi", "IEEE80211", "wlan0", true};
const NetworkServiceInfo wired{ServiceID("eth-uuid"), "Wired", "Ethernet", "eth0", true};

// The id comes from n alone, so Preset 2 keeps its id and name when a test gives it other servers.
DNSPreset preset(int n, QStringList servers)
{
    return DNSPreset{QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), QStringLiteral("Preset %1").arg(n), std::move(servers)};
}

// The described menu: a preset per list of servers, Wi-Fi (with the DNS given) and Wired (DHCP) shown.
QList<MenuLine> menuOf(const QList<QStringList> &presetServers, const DNSReadResult &wifiDns, bool wifiNotInUse = false)
{
    StatusMenu::Input input;
    input.version = QStringLiteral("1.0");
    for (qsizetype i = 0; i < presetServers.size(); ++i)
        input.settings.presets.append(preset(int(i + 1), presetServers.at(i)));
    input.services = {{wifi, wifiDns, wifiNotInUse, {}}, {wired, DNSReadResult::notConfigured(), false, {}}};
    return StatusMenu::describe(input);
}

const QList<QStringList> threePresets{{"1.1.1.1", "1.0.0.1"}, {"9.9.9.9"}, {"8.8.8.8"}};

// Each line of the menu as "text [state]", depth first, "---" for separators.
QStringList shown(const QMenu &menu)
{
    QStringList lines;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            lines.append(QStringLiteral("---"));
            continue;
        }
        // A QAction's checked flag has two values and cannot tell mixed from off, so the state is
        // asked of the renderer.
        const MenuLine::State state = MenuRenderer::stateOf(*action);
        lines.append(action->text() + (state == MenuLine::State::on      ? QStringLiteral(" [on]")
                                       : state == MenuLine::State::mixed ? QStringLiteral(" [mixed]")
                                                                         : QString()));
        // Lines of a submenu follow their title in the same list, with nothing to mark the
        // nesting.
        if (action->menu())
            lines.append(shown(*action->menu()));
    }
    return lines;
}

// Gives the first match among the top-level actions, or null; submenus are not searched. In a flat
// menu both services list the presets, and the Wi-Fi ones are found because menuOf puts that
// service first.
QAction *actionTitled(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The darkest colour drawn in a rectangle of the image.
QColor darkest(const QImage &image, const QRect &rect)
{
    QColor found = Qt::white;
    // QRect::bottom() is top + height - 1, hence <= to reach the last row; right() works the same
    // way.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.lightness() < found.lightness())
                found = pixel;
        }
    }
    return found;
}

} // namespace

// Lets addColumn and QFETCH carry Lines as a table cell. The macro has to stand at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Lines)

class TestMenuRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsActionsOfTheSameShape_data();
    void keepsActionsOfTheSameShape();
    void reusedLinesChooseWhatTheyShowNow();
    void submenusWhereTheFlatMenuIsTooTall();
    void titleLinesReadInTheNormalTextColour();
};

void TestMenuRenderer::keepsActionsOfTheSameShape_data()
{
    QTest::addColumn<Lines>("before");
    QTest::addColumn<Lines>("after");
    QTest::addColumn<bool>("sameActions");

    const Lines onFirst{menuOf(threePresets, DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}))};
    QTest::newRow("nothing changed") << onFirst << onFirst << true;
    QTest::newRow("the mark moves to another preset")
        << onFirst << Lines{menuOf(threePresets, DNSReadResult::withServers({"9.9.9.9"}))} << true;
    // Only one of Preset 1's two servers is set, so its mark turns from on to mixed.
    QTest::newRow("a partial match gets the dash")
        << onFirst << Lines{menuOf(threePresets, DNSReadResult::withServers({"1.1.1.1"}))} << true;
    QTest::newRow("the dash goes again") << Lines{menuOf(threePresets, DNSReadResult::withServers({"1.1.1.1"}))}
                                         << onFirst << true;
    QTest::newRow("a warning sign on the title line")
        << onFirst << Lines{menuOf(threePresets, DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}), true)} << true;
    QTest::newRow("a preset more") << onFirst
                                   << Lines{menuOf(threePresets + QList<QStringList>{{"4.4.4.4"}},
                                                   DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}))}
                                   << false;
    // Dropping the first preset leaves two, and the servers in use then match neither.
    QTest::newRow("a preset less") << onFirst
                                   << Lines{menuOf(threePresets.mid(1),
                                                   DNSReadResult::withServers({"1.1.1.1", "1.0.0.1"}))}
                                   << false;
}

void TestMenuRenderer::keepsActionsOfTheSameShape()
{
    QFETCH(Lines, before);
    QFETCH(Lines, after);
    QFETCH(bool, sameActions);

    QMenu menu;
    MenuRenderer renderer(menu, [](const MenuLine &) {});
    // INT_MAX as the height limit keeps the menu flat, so the rows test reuse alone.
    renderer.render(before.lines, INT_MAX);
    const QList<QAction *> first = menu.actions();
    renderer.render(after.lines, INT_MAX);
    // Compares addresses and order, not contents. The pointers in first are not to be dereferenced
    // after the second render, which may have replaced those actions.
    QCOMPARE(menu.actions() == first, sameActions);

    // What the menu shows is what a menu rendered afresh shows.
    QMenu fresh;
    MenuRenderer(fresh, [](const MenuLine &) {}).render(after.lines, INT_MAX);
    QCOMPARE(shown(menu), shown(fresh));
    const QList<QAction *> actions = menu.actions();
    // The comparison of shown texts ends the test on a mismatch, so both flat menus have equally
    // many actions here and at(i) stays in range.
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QAction *made = fresh.actions().at(i);
        QCOMPARE(actions.at(i)->isEnabled(), made->isEnabled());
        QCOMPARE(actions.at(i)->icon().isNull(), made->icon().isNull());
        QCOMPARE(actions.at(i)->isCheckable(), made->isCheckable());
    }
}

void TestMenuRenderer::reusedLinesChooseWhatTheyShowNow()
{
    QList<MenuLine> chosen;
    QMenu menu;
    MenuRenderer renderer(menu, [&chosen](const MenuLine &line) { chosen.append(line); });
    renderer.render(menuOf(threePresets, DNSReadResult::notConfigured()), INT_MAX);
    // In the flat menu a preset's text is indented by four spaces; inside a submenu it has none.
    QAction *line = actionTitled(menu, "    Preset 2");
    QVERIFY(line);

    // The same action now stands for other servers.
    renderer.render(menuOf({{"1.1.1.1"}, {"9.9.9.10"}, {"8.8.8.8"}}, DNSReadResult::notConfigured()), INT_MAX);
    QCOMPARE(actionTitled(menu, "    Preset 2"), line);
    line->trigger();
    QCOMPARE(chosen.size(), 1);
    QVERIFY(chosen.first().selection);
    QCOMPARE(chosen.first().selection->servers, QStringList{"9.9.9.10"});
    QCOMPARE(chosen.first().selection->service, wifi.id);
}

void TestMenuRenderer::submenusWhereTheFlatMenuIsTooTall()
{
    const QList<MenuLine> lines = menuOf(threePresets, DNSReadResult::notConfigured());
    QMenu menu;
    MenuRenderer renderer(menu, [](const MenuLine &) {});
    renderer.render(lines, INT_MAX);
    // Measured from the flat menu itself, so the limits below hold for any font or style.
    const int flatHeight = menu.sizeHint().height();
    QVERIFY(menu.findChildren<QMenu *>().isEmpty());

    // The probe's heights add up to the height of the menu as laid out: as high as the screen is still flat, a
    // pixel less is not.
    renderer.render(lines, flatHeight);
    QCOMPARE(menu.actions().size(), lines.size());
    renderer.render(lines, flatHeight - 1);
    QAction *title = actionTitled(menu, "Wi-Fi  \u00b7  DHCP");
    QVERIFY(title && title->menu());
    // A title must be enabled to open its submenu, unlike the flat title line, which cannot be
    // chosen.
    QVERIFY(title->isEnabled());
    QCOMPARE(shown(*title->menu()), (QStringList{"Preset 1", "Preset 2", "Preset 3", "Automatic (DHCP) [on]"}));

    // And flat again when there is room.
    renderer.render(lines, INT_MAX);
    QCOMPARE(menu.actions().size(), lines.size());
    QVERIFY(!actionTitled(menu, "Wi-Fi  \u00b7  DHCP")->menu());
}

void TestMenuRenderer::titleLinesReadInTheNormalTextColour()
{
    QList<MenuLine> chosen;
    QMenu menu;
    MenuRenderer renderer(menu, [&chosen](const MenuLine &line) { chosen.append(line); });
    renderer.render(menuOf(threePresets, DNSReadResult::withServers({"1.1.1.1"}), true), INT_MAX);
    QAction *title = actionTitled(menu, "Wi-Fi  \u00b7  1.1.1.1  \u26a0");
    QVERIFY(title);

    // popup() returns at once, where exec() would block the test; the window must be exposed
    // before its geometry and pixels are read.
    menu.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const QRect rect = menu.actionGeometry(title);
    const QImage image = menu.grab().toImage();
    const QColor text = menu.palette().color(QPalette::Active, QPalette::Text);
    const QColor disabled = menu.palette().color(QPalette::Disabled, QPalette::Text);
    // The check needs a palette whose two colours lie well apart. With text at lightness 0,
    // disabled must be above 40, so a darkest pixel of at most 20 cannot come from the disabled
    // colour.
    QVERIFY(text.lightness() + 40 < disabled.lightness());
    // The darkest pixel is taken because antialiased glyph edges blend into the background and
    // would read lighter than the text colour.
    QVERIFY2(darkest(image, rect).lightness() <= text.lightness() + 20,
             qPrintable(QStringLiteral("darkest %1, text %2, disabled %3")
                            .arg(darkest(image, rect).name(), text.name(), disabled.name())));
    // An enabled line, for comparison, is drawn as dark.
    QVERIFY(darkest(image, menu.actionGeometry(actionTitled(menu, "Check for Updates\u2026"))).lightness() <=
            text.lightness() + 20);

    // Not to be chosen: a click on it neither chooses nor closes the menu.
    QVERIFY(!title->isEnabled());
    QSignalSpy triggered(&menu, &QMenu::triggered);
    // Actions are not widgets, so the click goes to the menu at the middle of the title's
    // rectangle.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, rect.center());
    QCOMPARE(triggered.size(), 0);
    QVERIFY(chosen.isEmpty());
    QVERIFY(menu.isVisible());
    menu.close();
}

// QMenu is a widget and needs the QApplication this macro creates.
QTEST_MAIN(TestMenuRenderer)
#include "tst_MenuRenderer.moc"
