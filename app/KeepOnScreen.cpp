// SPDX-License-Identifier: MIT
#include "app/KeepOnScreen.h"

// Clamps each axis twice, and the later correction wins: a window 1000 wide on a screen 800 wide
// ends at left -200.
QPoint KeepOnScreen(const QRect &window, const QSize &screen) {
    int left = window.left();
    int top = window.top();
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (left + window.width() > screen.width())
        left = screen.width() - window.width();
    if (top + window.height() > screen.height())
        top = screen.height() - window.height();
    return {left, top};
}
