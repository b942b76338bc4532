#include "application/settings/FieldFrame.h"

#include "application/settings/SettingsLook.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace nimbrel {

FieldFrame::FieldFrame(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
{
    // Enough room for the corner arcs: the radius less its inscribed square, plus the border.
    const int inset = int(std::ceil(SettingsLook::fieldCornerRadius * (1.0 - 1.0 / std::numbers::sqrt2))) + 1;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(content);
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

void FieldFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), SettingsLook::fieldCornerRadius,
                           SettingsLook::fieldCornerRadius);
    painter.fillPath(outline, palette().brush(QPalette::Base));
    const QWidget *focus = QApplication::focusWidget();
    const bool focused = focus && isAncestorOf(focus) && isActiveWindow();
    painter.setPen(QPen(focused ? palette().color(QPalette::Highlight) : SettingsLook::fieldBorder(palette()), 1.0));
    painter.drawPath(outline);
}

} // namespace nimbrel
