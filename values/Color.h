// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A colour as stored in the settings: 0x00BBGGRR for plain colours (0 black, 65535 yellow).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;

// The digits blink between a colour and this one. Only the red, green and blue bytes count, so a
// stored value with other bits set (even INT_MIN) cannot overflow.
constexpr TColor InverseColor(TColor c) {
    return 0xFFFFFF - (c & 0xFFFFFF);
}

constexpr int RedOf(TColor c) {
    return c & 0xFF;
}
constexpr int GreenOf(TColor c) {
    return (c >> 8) & 0xFF;
}
constexpr int BlueOf(TColor c) {
    return (c >> 16) & 0xFF;
}
constexpr TColor RGBColor(int r, int g, int b) {
    return (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF);
}

// Paused digits: their colour halfway to the panel's, dimmed yet still the user's colour.
constexpr TColor PausedColor(TColor digits, TColor panel) {
    return RGBColor((RedOf(digits) + RedOf(panel)) / 2, (GreenOf(digits) + GreenOf(panel)) / 2,
                    (BlueOf(digits) + BlueOf(panel)) / 2);
}
