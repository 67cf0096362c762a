// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window dropped at `window` ends after being pushed back onto `screen`: left, top,
// right, bottom in that order, so a window wider than the screen ends left of the screen.
QPoint KeepOnScreen(const QRect &window, const QRect &screen);

// Where a window of `size` at `topLeft` goes to stand whole on one of `monitors`: onto the one it
// reaches by the shortest move, pushed as KeepOnScreen pushes; on a tie, the one listed first.
// Any integers are taken (a hand-edited position), and with no monitor it stays where it is.
QPoint KeepOnMonitors(QPoint topLeft, QSize size, const QList<QRect> &monitors);
