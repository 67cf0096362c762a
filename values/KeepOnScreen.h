// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>

// Where a window dropped at `window` ends after being pushed back onto `screen`: left, top,
// right, bottom in that order, so a window wider than the screen ends left of the screen.
QPoint KeepOnScreen(const QRect &window, const QRect &screen);
