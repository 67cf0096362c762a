// SPDX-License-Identifier: MIT
#include "values/KeepOnScreen.h"

#include <cmath>
#include <cstdint>

namespace {

// In 64 bits: a position near the integer limits plus a width must not overflow.
std::int64_t PushedInside(std::int64_t start, std::int64_t length, std::int64_t areaStart,
                          std::int64_t areaLength) {
    if (start < areaStart)
        start = areaStart;
    if (start + length > areaStart + areaLength)
        start = areaStart + areaLength - length;
    return start;
}

} // namespace

QPoint KeepOnScreen(const QRect &window, const QRect &screen) {
    return KeepOnMonitors(window.topLeft(), window.size(), {screen});
}

QPoint KeepOnMonitors(QPoint topLeft, QSize size, const QList<QRect> &monitors) {
    QPoint best = topLeft;
    double shortest = INFINITY;
    for (const QRect &monitor : monitors) {
        const std::int64_t left =
            PushedInside(topLeft.x(), size.width(), monitor.x(), monitor.width());
        const std::int64_t top =
            PushedInside(topLeft.y(), size.height(), monitor.y(), monitor.height());
        const double move = std::hypot(double(left - topLeft.x()), double(top - topLeft.y()));
        if (move < shortest) {
            shortest = move;
            best = QPoint(int(left), int(top)); // within the monitor's own coordinates
        }
    }
    return best;
}
