// SPDX-License-Identifier: MIT
#pragma once

#include "values/Color.h"

#include <QString>

// a * b / c without overflow, rounded to the nearest integer with halves away from zero; -1 when
// c is 0 or the result does not fit.
int MulDiv(int a, int b, int c);

// The same, but a result that does not fit is the nearest one that does, and never INT_MIN, so it
// can be negated: sizes and heights from a file hold any int.
int ScaleClamped(int a, int b, int c);

// A font as the settings describe it: face, character set, colour, height and size tied by the
// screen's pixels per inch, and style. Height is negative for the character height in pixels.
class TFont {
public:
    explicit TFont(int pixelsPerInch = 96) : m_pixelsPerInch(pixelsPerInch) {}

    QString Name;    // face name
    int Charset = 1; // character set number (134 is GB2312, 0 Latin, 1 the default)
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    int Height() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    int Size() const { return -ScaleClamped(m_height, 72, m_pixelsPerInch); }
    void SetSize(int points) { m_height = -ScaleClamped(points, m_pixelsPerInch, 72); }

    bool operator==(const TFont &other) const;
    bool operator!=(const TFont &other) const { return !(*this == other); }

private:
    int m_pixelsPerInch;
    int m_height = -11;
};
