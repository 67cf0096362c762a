// SPDX-License-Identifier: MIT
#include "app/BevelPanel.h"

#include "app/QtColor.h"

#include <QPainter>
#include <qdrawutil.h>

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
    qDrawWinPanel(&painter, rect(), colors, /*sunken=*/true);
    qDrawShadePanel(&painter, rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth),
                    colors, /*sunken=*/false, BevelWidth);
}
