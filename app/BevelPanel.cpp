// SPDX-License-Identifier: MIT
#include "app/BevelPanel.h"

#include "app/QtColor.h"

#include <QPainter>

namespace {

// One ring of a 3-D frame, a pixel wide, just inside `ring`: `upper` along the top and the left
// edge, `lower` along the bottom and the right one, with the two far corners. Filled, as Qt's
// frame functions draw it with a pen at many times the cost.
void FillRing(QPainter &painter, const QRect &ring, const QColor &upper, const QColor &lower) {
    if (ring.width() < 2 || ring.height() < 2)
        return;
    painter.fillRect(ring.left(), ring.top(), ring.width() - 1, 1, upper);
    painter.fillRect(ring.left(), ring.top(), 1, ring.height() - 1, upper);
    painter.fillRect(ring.left(), ring.bottom(), ring.width(), 1, lower);
    painter.fillRect(ring.right(), ring.top(), 1, ring.height(), lower);
}

} // namespace

// Draws a two-layer frame over a filled background and sizes itself to a child widget placed
// inside that frame.
BevelPanel::BevelPanel(QWidget *parent) : QWidget(parent) {}

void BevelPanel::setColor(TColor color) {
    m_color = color;
    update();
}

// A child of 100 by 40 moves to (4, 4) and the panel becomes 108 by 48. Later resizes of the child
// need another call.
void BevelPanel::fitAround(QWidget *child) {
    child->move(FrameWidth, FrameWidth);
    resize(child->width() + 2 * FrameWidth, child->height() + 2 * FrameWidth);
}

void BevelPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QPalette &colors = palette();
    painter.fillRect(rect(), ToQColor(m_color));
    // The sunken border, as qDrawWinPanel draws it: dark and light outside, shadow and midlight
    // inside; then the raised bevel, as qDrawShadePanel: light over dark.
    FillRing(painter, rect(), colors.dark().color(), colors.light().color());
    FillRing(painter, rect().adjusted(1, 1, -1, -1), colors.shadow().color(),
             colors.midlight().color());
    for (int ring = BorderWidth; ring < FrameWidth; ++ring)
        FillRing(painter, rect().adjusted(ring, ring, -ring, -ring), colors.light().color(),
                 colors.dark().color());
}
