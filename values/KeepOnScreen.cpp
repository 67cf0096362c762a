// SPDX-License-Identifier: MIT
#include "values/KeepOnScreen.h"

#include <cmath>
#include <cstdint>

namespace {

// In 64 bits: a position near the integer limits plus a width must not overflow.
std::int64_t PushedInside(std::int64_t start, std::int64_t length, std::int64_t areaStart,
                          std::int64_t areaLength) {
    // The left push comes second and wins: 2000 wide at 100 in an area from 0 to 1920 first stays
    // at 100, then ends at -80.
    if (start < areaStart)
        start = areaStart;
    if (start + length > areaStart + areaLength)
        start = areaStart + areaLength - length;
    return start;
}

bool WholeOn(QPoint topLeft, QSize size, const QRect &area) {
    // Whole means that pushing would change neither coordinate.
    return PushedInside(topLeft.x(), size.width(), area.x(), area.width()) == topLeft.x() &&
           PushedInside(topLeft.y(), size.height(), area.y(), area.height()) == topLeft.y();
}

} // namespace

QPoint KeepInside(const QRect &window, const QRect &area, Oversize oversize) {
    const auto along = [oversize](int start, int length, int areaStart, int areaLength) {
        const std::int64_t pushed = PushedInside(start, length, areaStart, areaLength);
        // PushedInside ends an oversize window on the far edge; a dialog keeps the near one.
        return int(oversize == Oversize::LeftAndTopInside && length > areaLength ? areaStart
                                                                                 : pushed);
    };
    return {along(window.x(), window.width(), area.x(), area.width()),
            along(window.y(), window.height(), area.y(), area.height())};
}

QPoint KeepOnMonitors(QPoint topLeft, QSize size, const QList<Monitor> &monitors) {
    for (const Monitor &monitor : monitors)
        if (WholeOn(topLeft, size, monitor.Area))
            return topLeft;
    QPoint best = topLeft;
    double shortest = INFINITY;
    for (const Monitor &each : monitors) {
        // A window too large for the free area goes on the whole monitor: whole beats clear.
        const bool fitsFree =
            size.width() <= each.FreeArea.width() && size.height() <= each.FreeArea.height();
        const QRect &monitor = fitsFree ? each.FreeArea : each.Area;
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

qint64 SquaredDistance(QPoint point, const QRect &area) {
    // QRect's right() and bottom() are the last pixels inside: for x 0 and width 100, a point at
    // 102 is 3 away from 99.
    const auto away = [](qint64 from, qint64 first, qint64 last) {
        return from < first ? first - from : from > last ? from - last : 0;
    };
    const qint64 dx = away(point.x(), area.left(), area.right());
    const qint64 dy = away(point.y(), area.top(), area.bottom());
    return dx * dx + dy * dy;
}
