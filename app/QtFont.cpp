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
    qfont.setPixelSize(std::max(1, std::abs(font.Height())));
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    qfont.setStrikeOut(font.StrikeOut);
    return qfont;
}

TFont FromQFont(const QFont &qfont, const TFont &base) {
    TFont font = base;
    font.Name = qfont.family();
    if (qfont.pixelSize() > 0)
        font.SetHeight(-qfont.pixelSize());
    else
        font.SetSize(static_cast<int>(std::lround(qfont.pointSizeF())));
    font.Bold = qfont.bold();
    font.Italic = qfont.italic();
    font.Underline = qfont.underline();
    font.StrikeOut = qfont.strikeOut();
    return font;
}
