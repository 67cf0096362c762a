// SPDX-License-Identifier: MIT
#include "values/WindowTitle.h"

namespace {

// The blanks that may stand around a bracketed shortcut: ASCII white space.
bool IsBlank(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The caption without a trailing "(&S)" and the blanks around it; as it is when it has none.
QStringView WithoutBracketedShortcut(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    if (end < 4 || text[end - 1] != u')')
        return text;
    qsizetype letter = end - 2; // one character, which may be a surrogate pair
    if (text[letter].isLowSurrogate() && letter > 0 && text[letter - 1].isHighSurrogate())
        --letter;
    if (letter < 2 || text[letter] == u'&' || IsBlank(text[letter]) || text[letter - 1] != u'&' ||
        text[letter - 2] != u'(')
        return text;
    qsizetype start = letter - 2;
    while (start > 0 && IsBlank(text[start - 1]))
        --start;
    return text.first(start);
}

} // namespace

QString WindowTitle(const QString &caption) {
    const QStringView text = WithoutBracketedShortcut(caption);
    QString title;
    title.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&')
            ++i; // the marker goes; the letter after it (a second `&` too) stays
        if (i < text.size())
            title += text[i];
    }
    return title;
}
