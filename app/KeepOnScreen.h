// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window dropped at `window` ends after being pushed back onto a screen of `screen` size:
// left, top, right, bottom in that order, so a window wider than the screen ends at a negative
// left.
QPoint KeepOnScreen(const QRect &window, const QSize &screen);
