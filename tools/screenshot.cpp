// nimbrel-screenshot <file.png> [x y width height]: saves what the X display shows now, whole or a part.
// scripts/run uses it to show the tray menu on machines without a desktop.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream err(stderr);
    if (arguments.size() != 1 && arguments.size() != 5) {
        err << "usage: nimbrel-screenshot <file.png> [x y width height]\n";
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "nimbrel-screenshot: no screen\n";
        return 1;
    }
    QPixmap shot = screen->grabWindow(0);
    if (arguments.size() == 5)
        shot = shot.copy(arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt());
    if (shot.isNull() || !shot.save(arguments[0], "PNG")) {
        err << "nimbrel-screenshot: could not save " << arguments[0] << "\n";
        return 1;
    }
    return 0;
}
