// SPDX-License-Identifier: MIT
#include "app/DateTimeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Converts between text and TDateTime, a count of days whose fraction is the time of day. Parsing
// runs a Scanner over the text, checks the date through EncodeDate and adds the time as a
// fraction. Formatting goes the other way: it reduces the value to milliseconds within its day and
// prints whole seconds.
constexpr long long MsPerDay = 86'400'000;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, since it indexes the table directly.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::string FormatHmsWith(TDateTime value, const char *pattern) {
    const long long ms = MillisecondsOfDay(value);
    // Drops the milliseconds rather than rounding, so 59.9 seconds still shows as 59.
    const int seconds = static_cast<int>(ms / 1000);
    char text[16];
    std::snprintf(text, sizeof text, pattern, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// A small cursor over the text for the fixed date-time grammar.
class Scanner {
public:
    explicit Scanner(const std::string &text) : m_text(text) {}

    void SkipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }
    bool AtEnd() {
        SkipBlanks();
        return m_pos == m_text.size();
    }
    // Takes `c` after optional blanks; leaves the position alone when it is not there.
    bool Take(char c) {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // One or more digits after optional blanks; values too large to matter saturate.
    std::optional<int> Number() {
        SkipBlanks();
        const size_t start = m_pos;
        long long value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            // Capping at every digit keeps a long run of digits from overflowing, and the result
            // always fits an int.
            value = std::min<long long>(value * 10 + (m_text[m_pos] - '0'), 1'000'000'000);
            ++m_pos;
        }
        if (m_pos == start)
            return std::nullopt;
        return static_cast<int>(value);
    }

private:
    const std::string &m_text;
    size_t m_pos = 0;
};

} // namespace

std::optional<TDateTime> EncodeDate(int year, int month, int day) {
    // The month is tested before DaysInMonth is called, which relies on it being in range.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return std::nullopt;
    // Days from 0001-01-01 to the date, then shifted to the 1899-12-30 epoch.
    const int y = year - 1;
    long long days = 365LL * y + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    days += day - 1;
    // For 1899-12-30 the sum is 693,230 days for the years before plus 363 within the year, so the
    // result is 0.
    return static_cast<TDateTime>(days - 693'593);
}

long long MillisecondsOfDay(TDateTime value) {
    // Rounding to the nearest millisecond absorbs the floating-point error of the day fraction.
    const long long ms = std::llround(value * static_cast<double>(MsPerDay));
    // The second remainder brings negatives into range: -0.25 is -21,600,000 ms, which becomes
    // 64,800,000, or 18:00.
    return ((ms % MsPerDay) + MsPerDay) % MsPerDay;
}

std::string FormatDigits(TDateTime value) {
    return FormatHmsWith(value, " %02d:%02d:%02d ");
}

std::string FormatHms(TDateTime value) {
    return FormatHmsWith(value, "%02d:%02d:%02d");
}

std::optional<TDateTime> ParseDateTime(const std::string &text) {
    Scanner in(text);
    const auto year = in.Number();
    if (!year || !in.Take('-'))
        return std::nullopt;
    const auto month = in.Number();
    if (!month || !in.Take('-'))
        return std::nullopt;
    const auto day = in.Number();
    if (!day)
        return std::nullopt;
    const auto date = EncodeDate(*year, *month, *day);
    if (!date)
        return std::nullopt;
    // A date alone is midnight of that day.
    if (in.AtEnd())
        return date;

    int fields[3] = {0, 0, 0};
    const int limits[3] = {24, 60, 60};
    for (int i = 0; i < 3; ++i) {
        // Minutes and seconds may be left out and stay 0, so "2024-1-2 7" means 07:00:00. Whatever
        // stops the loop must be followed by the end of the text.
        if (i > 0 && !in.Take(':'))
            break;
        const auto number = in.Number();
        if (!number || *number >= limits[i])
            return std::nullopt;
        fields[i] = *number;
    }
    if (!in.AtEnd())
        return std::nullopt;
    // 06:30:00 is 23,400 seconds, which adds about 0.2708 of a day.
    return *date + (fields[0] * 3600 + fields[1] * 60 + fields[2]) / 86400.0;
}

std::optional<TDateTime> ParseAnchoredTime(const std::string &timeText) {
    return ParseDateTime(AnchorDayText + timeText);
}
