// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Which edges a window larger than its area keeps inside it.
enum class Oversize {
    RightAndBottomInside, // the timer: pushed left, top, right, bottom in that order
    LeftAndTopInside,     // a dialog: its title bar and its left edge stay reachable
};

// Where a window at `window` goes to lie whole within `area`: unmoved when it does, else pushed
// the shortest way in; one larger than the area keeps the edges `oversize` says inside it.
QPoint KeepInside(const QRect &window, const QRect &area, Oversize oversize);

// A monitor: all of it, and the part of it free of the desktop's panels.
struct Monitor {
    QRect Area;
    QRect FreeArea;
};

// Where a window of `size` at `topLeft` goes to be seen whole. One that stands whole on a monitor
// stays, even over a panel (window managers differ on how far a window may cover one, and a
// window manager that put it there would only put it back). Otherwise it is pushed, as
// KeepOnScreen pushes, into the free area it reaches by the shortest move (the whole monitor, for
// a window larger than the free area); on a tie, the monitor listed first. Any integers are taken
// (a hand-edited position); with no monitor it stays.
QPoint KeepOnMonitors(QPoint topLeft, QSize size, const QList<Monitor> &monitors);

// The square of how far `point` is from the nearest pixel of `area` (0 inside it), without
// overflow for any integers: the nearest of several screens is the one with the smallest.
qint64 SquaredDistance(QPoint point, const QRect &area);
