// SPDX-License-Identifier: MIT
#include "settings/IniParse.h"

#include <algorithm>
#include <cstdint>

namespace {

// Cuts the raw bytes of a profile file into lines and, once those are decoded, finds sections,
// keys, values and integers in them. SplitLines works on bytes and gives spans; ParseSections
// takes decoded lines and gives index ranges, which FindKey and LastFilledLine then walk. No state
// is kept between calls. Section and key names come back as views into the caller's text, so that
// text must outlive them. Input that does not fit gives an empty optional or -1, not an exception.
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The digits are read as a 32-bit pattern: "FFFFFFFF" gives -1, and 1 behind a minus sign. A
// prefix with no digits after it is no number.
std::optional<int> ParseHex(QStringView digits, bool negative) {
    if (digits.isEmpty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    bool overflow = false;
    for (const QChar c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Leading zeros do not count, so "0000000001" is 1 and no overflow.
        if (significant > 0 || digit != 0)
            ++significant;
        // The loop runs on after an overflow, so that a bad character further along still refuses
        // the whole text.
        if (significant > 8)
            overflow = true;
        else
            value = value << 4 | std::uint32_t(digit);
    }
    if (overflow) // beyond 32 bits: the nearest end
        return negative ? INT32_MIN : INT32_MAX;
    // Unsigned subtraction wraps by definition: 80000000 negated stays 80000000 and becomes
    // INT32_MIN, where negating an int would overflow.
    if (negative)
        value = 0u - value;
    // Two's complement, spelled out so it does not depend on the compiler.
    return value <= INT32_MAX ? int(value) : int(std::int64_t(value) - (std::int64_t(1) << 32));
}

std::optional<int> ParseDecimal(QStringView digits, bool negative) {
    if (digits.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Beyond 32 bits the number counts as the nearest end: a position far off screen opens at
        // that edge, not at the default one.
        value = std::min<std::int64_t>(value * 10 + (c.unicode() - u'0'), std::int64_t(1) << 32);
    }
    // The loop's cap of 2^32 lies outside the int range with either sign, so the clamp still finds
    // the right end: "-99999999999" becomes -4294967296, then INT32_MIN.
    value = negative ? -value : value;
    return int(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The 16-bit unit or byte at i, as the cutter reads the file.
char16_t UnitAt(QByteArrayView bytes, qsizetype i, LineCutter cutter) {
    // A plain char may be signed; without the cast a byte of 0xFF would widen to 0xFFFF and spoil
    // the combined unit.
    const auto byte = [&bytes](qsizetype at) {
        return char16_t(static_cast<unsigned char>(bytes[at]));
    };
    if (cutter.UnitWidth == 1)
        return byte(i);
    return cutter.BigEndian ? char16_t(byte(i) << 8 | byte(i + 1))
                            : char16_t(byte(i + 1) << 8 | byte(i));
}

} // namespace

QList<LineSpan> SplitLines(QByteArrayView bytes, qsizetype from, LineCutter cutter) {
    QList<LineSpan> spans;
    const qsizetype width = cutter.UnitWidth;
    // With from 2, 7 bytes and 2-byte units this is 6: the byte at 6 has no partner, and UnitAt
    // would read past the end for it.
    const qsizetype units = from + (bytes.size() - from) / width * width; // whole units end here
    qsizetype start = from;
    qsizetype i = from;
    while (i < units) {
        const char16_t unit = UnitAt(bytes, i, cutter);
        if (unit == u'\n' || unit == u'\r') {
            qsizetype next = i + width;
            // CR LF has to be taken as a pair here, or its LF would count as one more, empty line.
            if (unit == u'\r' && next < units && UnitAt(bytes, next, cutter) == u'\n')
                next += width;
            spans.append({start, i, next});
            start = i = next;
        } else {
            i += width;
        }
    }
    // Compared with the full size, not with units, so an odd last byte is kept. "a\r\nb" gives
    // {0,1,3} and {3,4,4}; bytes that end in a line end get no empty line after it.
    if (start < bytes.size())
        spans.append({start, bytes.size(), bytes.size()});
    return spans;
}

QString LineEndOf(QByteArrayView bytes, const QList<LineSpan> &spans, LineCutter cutter) {
    for (const LineSpan &span : spans) {
        const qsizetype width = span.Next - span.ContentEnd;
        if (width == 0)
            continue;
        // Counted in units, because a lone LF in UTF-16 is 2 bytes wide, just as CR LF is in
        // UTF-8.
        if (width == 2 * cutter.UnitWidth)
            return QStringLiteral("\r\n");
        return UnitAt(bytes, span.ContentEnd, cutter) == u'\n' ? QStringLiteral("\n")
                                                               : QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

QStringView TrimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool SameName(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

// Each unit folds to one unit, so two names fold to equal strings exactly when SameName holds for
// them.
QString FoldName(QStringView name) {
    QString folded(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        folded[i] = QChar(FoldAscii(name[i].unicode()));
    return folded;
}

std::optional<QStringView> SectionNameOf(QStringView line) {
    const QStringView text = TrimBlanks(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    // Text after the first ']' is ignored. "[]" gives an empty name, which is not the same as no
    // section line.
    return TrimBlanks(text.sliced(1, close - 1));
}

std::optional<QStringView> KeyOf(QStringView line) {
    const QStringView text = TrimBlanks(line);
    if (text.startsWith(u';') || text.startsWith(u'#'))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return TrimBlanks(line.first(equals));
}

QString ValueOf(QStringView line) {
    // Expects a line in which KeyOf found a key. The first '=' splits it, so "a=b=c" has the value
    // "b=c".
    const qsizetype equals = line.indexOf(u'=');
    QStringView value = TrimBlanks(line.sliced(equals + 1));
    // The size check keeps a lone quote as text. Blanks inside the quotes stay, since trimming
    // came first.
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

QList<IniSection> ParseSections(const QStringList &lines) {
    QList<IniSection> sections;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const std::optional<QStringView> name = SectionNameOf(lines[i])) {
            if (!sections.isEmpty())
                sections.last().End = i;
            // The section runs to the end of the lines until a later header cuts it short. Lines
            // above the first header belong to no section.
            sections.append({*name, i, lines.size()});
        }
    }
    return sections;
}

qsizetype FindSection(const QList<IniSection> &sections, QStringView name) {
    const QStringView wanted = TrimBlanks(name);
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (SameName(sections[i].Name, wanted))
            return i;
    }
    return -1;
}

qsizetype FindKey(const QStringList &lines, const IniSection &section, QStringView key) {
    const QStringView wanted = TrimBlanks(key);
    for (qsizetype i = section.Header + 1; i < section.End; ++i) {
        const std::optional<QStringView> found = KeyOf(lines[i]);
        if (found && SameName(*found, wanted))
            return i;
    }
    return -1;
}

qsizetype LastFilledLine(const QStringList &lines, const IniSection &section) {
    qsizetype last = section.End - 1;
    while (last > section.Header && TrimBlanks(lines[last]).isEmpty())
        --last;
    return last;
}

std::optional<int> ParseProfileInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const QStringView rest = text.sliced(i);
    // Tested before the decimal case, which would refuse the 'x' after the zero.
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
        return ParseHex(rest.sliced(2), negative);
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        return ParseHex(rest.sliced(1), negative);
    return ParseDecimal(rest, negative);
}
