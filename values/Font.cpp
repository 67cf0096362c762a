// SPDX-License-Identifier: MIT
#include "values/Font.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// a * b / c with halves rounded away from zero; c is not 0. Even INT_MIN * INT_MIN fits.
std::int64_t Scaled(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = std::llabs(static_cast<std::int64_t>(c));
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    return negative ? -rounded : rounded;
}

} // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const std::int64_t result = Scaled(a, b, c);
    // Like the platform's MulDiv: a result that does not fit gives -1 rather than wrapping.
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

int ScaleClamped(int a, int b, int c) {
    if (c == 0)
        return -1;
    constexpr std::int64_t limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(Scaled(a, b, c), -limit, limit));
}

bool TFont::operator==(const TFont &other) const {
    return Name == other.Name && Charset == other.Charset && Color == other.Color &&
           Bold == other.Bold && Italic == other.Italic && Underline == other.Underline &&
           StrikeOut == other.StrikeOut && m_height == other.m_height &&
           m_pixelsPerInch == other.m_pixelsPerInch;
}
