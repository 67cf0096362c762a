// SPDX-License-Identifier: MIT
#include "values/DateTimeText.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

// Turns text into day counts and back. Parsing moves one Scanner from left to right, checks each
// field as it is read and gives nothing at the first mismatch. Formatting rounds to whole
// milliseconds, cuts that to seconds and writes the digits into a fixed buffer. TypedTimeOfDay has
// a loop of its own, because it must accept text that is only half typed.
constexpr long long MsPerDay = 86'400'000;

// Day 0 of the count, as a Julian day.
const qint64 EpochJulianDay = QDate(1899, 12, 30).toJulianDay();

// A small cursor over the text for the fixed date-time grammar.
class Scanner {
public:
    // Keeps only a view, so the text must outlive the scanner.
    explicit Scanner(QStringView text) : m_text(text) {}

    void SkipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }
    bool AtEnd() {
        SkipBlanks();
        return m_pos == m_text.size();
    }
    // Takes `c` after optional blanks; leaves the position alone when it is not there.
    bool Take(char16_t c) {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // One or more ASCII digits after optional blanks; values too large to matter saturate.
    std::optional<int> Number() {
        SkipBlanks();
        const qsizetype start = m_pos;
        long long value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            // Capped after each digit, so value * 10 + 9 cannot overflow and the result fits an
            // int, while a long run of digits is still consumed whole.
            value =
                std::min<long long>(value * 10 + (m_text[m_pos].unicode() - u'0'), 1'000'000'000);
            ++m_pos;
        }
        if (m_pos == start)
            return std::nullopt;
        return static_cast<int>(value);
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<TDateTime> EncodeDate(int year, int month, int day) {
    const QDate date(year, month, day);
    // QDate also accepts years such as 12000, so the range needs its own test.
    if (year < 1 || year > 9999 || !date.isValid())
        return std::nullopt;
    return static_cast<TDateTime>(date.toJulianDay() - EpochJulianDay);
}

long long MillisecondsOfDay(TDateTime value) {
    const long long ms = std::llround(value * static_cast<double>(MsPerDay));
    // The remainder of a negative number is negative in C++, hence the second step: -0.25 gives
    // -21'600'000 ms, which becomes 64'800'000, or 18:00.
    return ((ms % MsPerDay) + MsPerDay) % MsPerDay;
}

namespace {
// "HH:MM:SS" written at `at`; built by hand because it runs every second and a printf-style
// format costs many times as much.
void WriteHms(char16_t *at, TDateTime value) {
    const long long seconds = MillisecondsOfDay(value) / 1000;
    const int parts[] = {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)};
    for (int part = 0; part < 3; ++part, at += 3) {
        at[0] = char16_t(u'0' + parts[part] / 10);
        at[1] = char16_t(u'0' + parts[part] % 10);
        if (part < 2)
            at[2] = u':';
    }
}
} // namespace

QString FormatDigits(TDateTime value) {
    char16_t text[] = u" HH:MM:SS ";
    // Fills indexes 1 to 8, so the blank at each end stays.
    WriteHms(text + 1, value);
    return QString::fromUtf16(text, 10);
}

QString FormatHms(TDateTime value) {
    char16_t text[] = u"HH:MM:SS";
    WriteHms(text, value);
    return QString::fromUtf16(text, 8);
}

std::optional<TDateTime> ParseDateTime(QStringView text) {
    Scanner in(text);
    const auto year = in.Number();
    if (!year || !in.Take(u'-'))
        return std::nullopt;
    const auto month = in.Number();
    if (!month || !in.Take(u'-'))
        return std::nullopt;
    const auto day = in.Number();
    if (!day)
        return std::nullopt;
    const auto date = EncodeDate(*year, *month, *day);
    if (!date)
        return std::nullopt;
    // Must come before the loop, which insists on a number for the hours; this is how an empty
    // time text ends up as midnight.
    if (in.AtEnd())
        return date;

    int fields[3] = {0, 0, 0};
    const int limits[3] = {24, 60, 60};
    for (int i = 0; i < 3; ++i) {
        // A missing colon ends the fields and leaves the rest at 0, so "5:30" gives 5, 30, 0.
        // After a colon a number is required, and "5:" gives nothing.
        if (i > 0 && !in.Take(u':'))
            break;
        const auto number = in.Number();
        if (!number || *number >= limits[i])
            return std::nullopt;
        fields[i] = *number;
    }
    if (!in.AtEnd())
        return std::nullopt;
    return *date + (fields[0] * 3600 + fields[1] * 60 + fields[2]) / 86400.0;
}

std::optional<TDateTime> ParseAnchoredTime(QStringView timeText) {
    // The date spelled out here must stay the same day as AnchorDay.
    return ParseDateTime(QStringLiteral("2010-05-21 ").append(timeText));
}

std::optional<int> TypedTimeOfDay(QStringView typed) {
    constexpr int Day = 24 * 3600;
    // Fields from the right: seconds, minutes, hours; each its digits' value.
    QList<QStringView> fields;
    if (typed.contains(u':')) {
        for (QStringView field : typed.split(u':'))
            fields.prepend(field);
    } else if (typed.size() <= 3) {
        fields = {QStringView(), typed}; // minutes
    } else {
        for (qsizetype end = typed.size(); end > 0; end -= 2)
            fields.append(
                typed.sliced(std::max<qsizetype>(0, end - 2), std::min<qsizetype>(2, end)));
    }
    if (fields.size() > 3)
        return std::nullopt;
    const int unit[3] = {1, 60, 3600};
    long long seconds = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const bool first = i == fields.size() - 1; // the leftmost field may pass 59
        long long value = 0;
        for (const QChar c : fields[i]) {
            if (!c.isDigit() || value >= Day)
                return std::nullopt;
            value = value * 10 + c.digitValue();
        }
        if (!first && (fields[i].size() > 2 || value > 59))
            return std::nullopt;
        seconds += value * unit[i];
    }
    if (seconds >= Day)
        return std::nullopt;
    return int(seconds);
}
