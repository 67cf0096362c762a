// SPDX-License-Identifier: MIT
#include "app/Font.h"

#include <cstdint>
#include <cstdlib>

// Scales a whole number by a fraction, rounding to nearest, and compares fonts field by field. The
// product is taken in 64 bits so that it cannot overflow before the division.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = std::llabs(product);
    const std::int64_t divisor = std::llabs(static_cast<std::int64_t>(c));
    // Halves round away from zero: -5 * 1 / 2 gives (5 + 1) / 2 = 3, then -3.
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    return static_cast<int>(negative ? -rounded : rounded);
}

bool TFont::operator==(const TFont &other) const {
    return Name == other.Name && Charset == other.Charset && Color == other.Color &&
           Bold == other.Bold && Italic == other.Italic && Underline == other.Underline &&
           StrikeOut == other.StrikeOut && m_height == other.m_height &&
           m_pixelsPerInch == other.m_pixelsPerInch;
}
