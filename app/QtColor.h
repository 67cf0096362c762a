// SPDX-License-Identifier: MIT
#pragma once

#include "values/Color.h"

#include <QColor>

// Converts colours both ways by red, green and blue; a QColor's alpha is lost.
inline QColor ToQColor(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
inline TColor FromQColor(const QColor &c) {
    return RGBColor(c.red(), c.green(), c.blue());
}
