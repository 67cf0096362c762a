// SPDX-License-Identifier: MIT
#include "app/QtFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

QFont ToQFont(const TFont &font) {
    QFont qfont;
    if (!font.Name.isEmpty())
        qfont.setFamily(font.Name);
    // A negative height is the character height, which is what a Qt pixel size means.
    // A hostile height must not overflow: no display font is taller than the screen.
    qfont.setPixelSize(static_cast<int>(std::clamp<long long>(std::llabs(font.Height()), 1, 4096)));
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    qfont.setStrikeOut(font.StrikeOut);
    return qfont;
}
