// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Where one line of a profile file sits among the file's bytes.
struct LineSpan {
    qsizetype Start;      // its first byte
    qsizetype ContentEnd; // end of its text: before its "\r\n", "\n" or "\r"
    qsizetype Next;       // after its line end; the file's size for a last line without one
};

// The lines of bytes[from..]. A line ends at CR LF, LF or a lone CR: in UTF-8 and GB18030 these
// bytes are never part of a longer character, so lines can be cut before decoding. In UTF-16
// (unitWidth 2) they are 16-bit units of the given byte order; an odd last byte stays in the last
// line.
struct LineCutter {
    qsizetype UnitWidth = 1;
    bool BigEndian = false;
};
QList<LineSpan> SplitLines(QByteArrayView bytes, qsizetype from, LineCutter cutter = {});

// The line end the file uses, judged by its first one ("\r\n", "\n" or "\r" as text); "\r\n"
// when it has none.
QString LineEndOf(QByteArrayView bytes, const QList<LineSpan> &spans, LineCutter cutter = {});

// Spaces and tabs.
QStringView TrimBlanks(QStringView text);

// Section and key names match without regard to the case of ASCII letters only.
bool SameName(QStringView a, QStringView b);
QString FoldName(QStringView name);

// The name in a "[Name]" line; nothing for any other line.
std::optional<QStringView> SectionNameOf(QStringView line);

// The key of a "Key=Value" line; nothing for a comment (';' or '#') or a line without '='.
std::optional<QStringView> KeyOf(QStringView line);

// A key line's value as read: blanks around it removed, then one pair of enclosing quotes.
QString ValueOf(QStringView line);

// A "[Name]" line and the lines after it, up to the next one.
struct IniSection {
    QStringView Name;
    qsizetype Header; // index of the "[Name]" line
    qsizetype End;    // one past the section's last line
};

// Every section in file order; the views point into lines.
QList<IniSection> ParseSections(const QStringList &lines);

// The first section so named, or -1.
qsizetype FindSection(const QList<IniSection> &sections, QStringView name);

// The index of the first line of the section holding the key, or -1.
qsizetype FindKey(const QStringList &lines, const IniSection &section, QStringView key);

// The section's last line that is not blank (its header at least): new keys go after it.
qsizetype LastFilledLine(const QStringList &lines, const IniSection &section);

// An integer as profile files write it: optional blanks, an optional sign, then decimal digits or
// hexadecimal ones behind "$", "x", "X", "0x" or "0X", and nothing after. Hexadecimal takes up to
// 8 significant digits, 80000000..FFFFFFFF wrapping to negative. A number beyond 32 bits gives
// the nearest end (INT32_MIN or INT32_MAX). Nothing for any other text.
std::optional<int> ParseProfileInteger(QStringView text);
