/*
 * Derives the settings window's look from the palette and font handed in; only the two error reds
 * are fixed colours. The label helpers write a caption font and a text colour back into the label,
 * and icon() recolours a packaged picture when the theme has none of the names. Palette colours
 * are read at the time of the call, so a later theme change needs a new call.
 */
#include "application/settings/SettingsLook.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

namespace nimbrel::SettingsLook {

namespace {

bool isDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so a window background in the lower half counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QPixmap tinted(const QIcon &shape, int size, qreal ratio, const QColor &colour)
{
    // Allocated in device pixels but painted in logical ones: size 16 at ratio 2.0 gives 32 by 32
    // pixels.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    shape.paint(&painter, QRect(0, 0, size, size));
    // SourceIn keeps the alpha already painted and replaces the colour, so only the picture's
    // shape survives.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(0, 0, size, size), colour);
    return pixmap;
}

} // namespace

QColor fieldBorder(const QPalette &palette)
{
    return palette.color(QPalette::Mid);
}

QFont captionFont(const QFont &base)
{
    QFont font = base;
    // A font sized in pixels reports a point size of -1, so each unit is scaled separately, with a
    // floor: 8 pt gives 7 rather than 6.8, and 10 px gives 9 rather than 8.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(std::max(7.0, base.pointSizeF() * 0.85));
    else
        font.setPixelSize(std::max(9, base.pixelSize() * 85 / 100));
    return font;
}

QColor errorText(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xff, 0x7b, 0x63) : QColor(0xc0, 0x1c, 0x28);
}

void makeErrorLine(QLabel &label)
{
    label.setTextFormat(Qt::PlainText);
    // Scales the label's current font, so a second call on the same label would shrink it again.
    label.setFont(captionFont(label.font()));
    label.setWordWrap(true);
    label.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, errorText(palette));
    label.setPalette(palette);
    label.hide();
}

void makeSecondaryLine(QLabel &label)
{
    label.setTextFormat(Qt::PlainText);
    label.setFont(captionFont(label.font()));
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label.setPalette(palette);
}

QWidget *divider(int padding, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, padding, 0, padding);
    auto *line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    return box;
}

QIcon icon(const QStringList &themeNames, const QString &packagedName, const QPalette &palette)
{
    for (const QString &name : themeNames) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    const QIcon shape(QStringLiteral(":/icons/settings/%1.svg").arg(packagedName));
    QIcon icon;
    for (const int size : {16, 22, 24, 32}) {
        for (const qreal ratio : {1.0, 2.0}) {
            icon.addPixmap(tinted(shape, size, ratio, palette.color(QPalette::Active, QPalette::WindowText)),
                           QIcon::Normal);
            icon.addPixmap(tinted(shape, size, ratio, palette.color(QPalette::Disabled, QPalette::WindowText)),
                           QIcon::Disabled);
        }
    }
    return icon;
}

} // namespace nimbrel::SettingsLook
