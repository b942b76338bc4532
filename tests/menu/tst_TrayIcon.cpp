/*
 * Checks that the tray icon can be seen on dark and light panels, and that it carries a theme name
 * once its file is installed in an icon theme. The helpers paint the icon over a plain panel
 * colour and compare each resulting pixel with that colour, so the tests judge the drawn picture.
 * The theme test sets Qt's global theme name and search paths, which stay set for whatever runs
 * after it.
 */
#include "application/menu/TrayIcon.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace nimbrel;

namespace {

double luminance(QColor colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. Black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the icon drawn on a panel of this colour and the panel itself.
double bestContrastOn(const QIcon &icon, QColor panel)
{
    QImage image(22, 22, QImage::Format_RGB32);
    image.fill(panel);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    painter.end();
    // A colour has contrast 1 with itself, so an icon that draws nothing scores 1 and misses the
    // 7.0 the tests ask for.
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), panel));
    }
    return best;
}

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visibleOnLightAndDarkPanels_data();
    void visibleOnLightAndDarkPanels();
    void carriesTheThemeNameWhenInstalled();
};

void TestTrayIcon::visibleOnLightAndDarkPanels_data()
{
    QTest::addColumn<QColor>("panel");
    QTest::newRow("dark panel") << QColor(0x24, 0x24, 0x24);
    QTest::newRow("black panel") << QColor(Qt::black);
    QTest::newRow("light panel") << QColor(0xf6, 0xf5, 0xf4);
    QTest::newRow("white panel") << QColor(Qt::white);
}

void TestTrayIcon::visibleOnLightAndDarkPanels()
{
    QFETCH(QColor, panel);
    QVERIFY(bestContrastOn(TrayIcon::make(), panel) >= 7.0);
}

void TestTrayIcon::carriesTheThemeNameWhenInstalled()
{
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QTemporaryDir icons;
    // The directory is still empty, so the theme lookup finds nothing and the icon has no name.
    QIcon::setThemeSearchPaths({icons.path()});
    QCOMPARE(TrayIcon::make().name(), QString());

    // Where the package puts it.
    QVERIFY(QDir().mkpath(icons.filePath("hicolor/symbolic/apps")));
    QFile index(icons.filePath("hicolor/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=symbolic/apps\n\n"
                "[symbolic/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    QVERIFY(QFile::copy(QStringLiteral(NIMBREL_SOURCE_DIR "/packaging/org.nimbrel.Nimbrel-symbolic.svg"),
                        icons.filePath("hicolor/symbolic/apps/org.nimbrel.Nimbrel-symbolic.svg")));
    // Setting the paths again makes Qt look afresh, as the first make() already searched this
    // directory while it was empty.
    QIcon::setThemeSearchPaths({icons.path()});
    const QIcon icon = TrayIcon::make();
    QCOMPARE(icon.name(), "org.nimbrel.Nimbrel-symbolic");
    // Still drawn from the two-tone picture.
    QVERIFY(bestContrastOn(icon, Qt::black) >= 7.0);
}

QTEST_MAIN(TestTrayIcon)
#include "tst_TrayIcon.moc"
