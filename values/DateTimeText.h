// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A point in time as days since 1899-12-30 00:00, the time of day being the fraction.
using TDateTime = double;

// Every time of day is carried on this day; its midnight is the countdown's zero.
constexpr TDateTime AnchorDay = 40319.0; // 2010-05-21 00:00:00

// The time `seconds` after the anchor day's midnight.
constexpr TDateTime OnAnchorDay(long long seconds) {
    return AnchorDay + static_cast<double>(seconds) / 86400.0;
}

// Day number of a calendar date (years 1 to 9999), or nothing when the date does not exist.
std::optional<TDateTime> EncodeDate(int year, int month, int day);

// Milliseconds since midnight of the value's day, after rounding to the nearest millisecond.
long long MillisecondsOfDay(TDateTime value);

// " HH:MM:SS ": the digits as the window shows them; the date part is ignored.
QString FormatDigits(TDateTime value);
// "HH:MM:SS": the start time as the settings file stores it.
QString FormatHms(TDateTime value);

// Parses "Y-M-D H[:M[:S]]" in that one fixed form, whatever the locale: blanks before a number
// or a separator are skipped, a missing minutes or seconds field counts as 0, a text that is
// only a date gives its midnight. Anything else, including trailing text, gives nothing.
std::optional<TDateTime> ParseDateTime(QStringView text);

// A time of day text ("1:02:03", "5:30", "") placed on the anchor day.
std::optional<TDateTime> ParseAnchoredTime(QStringView timeText);

// A time of day typed from scratch into a time field, keystroke by keystroke: "013000",
// "01:30:00", "1:30" or the start of one ("013" is 01:03:00 so far). Digits of any script
// count; without colons they go in pairs. Seconds since midnight, or nothing when the text
// cannot become a time (a field past its limit, a seventh digit, a letter).
std::optional<int> TypedTimeOfDay(QStringView typed);
