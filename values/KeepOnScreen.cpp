// SPDX-License-Identifier: MIT
#include "values/KeepOnScreen.h"

QPoint KeepOnScreen(const QRect &window, const QRect &screen) {
    int left = window.left();
    int top = window.top();
    if (left < screen.left())
        left = screen.left();
    if (top < screen.top())
        top = screen.top();
    if (left + window.width() > screen.x() + screen.width())
        left = screen.x() + screen.width() - window.width();
    if (top + window.height() > screen.y() + screen.height())
        top = screen.y() + screen.height() - window.height();
    return {left, top};
}
