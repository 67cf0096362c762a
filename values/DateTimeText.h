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

// A time typed from scratch into a time field, keystroke by keystroke. A number alone is minutes
// ("5", "25", "90", "120"); with colons, or as four to six digits, it reads like a clock from the
// right: the last two digits are seconds, the two before them minutes, the rest hours ("25:00"
// and "2500" are 25 minutes, "1:30:00" and "13000" an hour and a half). The first field of a time
// with colons may pass 59 ("90:00"). Digits of any script count. Seconds since midnight, or
// nothing when the text cannot be a time (a field past 59, a letter, a day or more).
std::optional<int> TypedTimeOfDay(QStringView typed);
