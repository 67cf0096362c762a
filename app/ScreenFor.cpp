// SPDX-License-Identifier: MIT
#include "app/ScreenFor.h"

#include "values/KeepOnScreen.h"

#include <QGuiApplication>
#include <QScreen>

// Asks Qt first and measures distances only when no screen contains the point; -1 means none is
// measured yet, and on a tie the screen listed first stays.
const QScreen *ScreenFor(QPoint point) {
    if (const QScreen *showing = QGuiApplication::screenAt(point))
        return showing;
    const QScreen *nearest = nullptr;
    qint64 shortest = -1;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const qint64 distance = SquaredDistance(point, screen->geometry());
        if (shortest < 0 || distance < shortest) {
            shortest = distance;
            nearest = screen;
        }
    }
    return nearest;
}
