// SPDX-License-Identifier: MIT
#include "values/NoticeText.h"

namespace {

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QString NoticeBody(const QString &text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && IsLineBreak(text.at(first)))
        ++first;
    // Stopping at `first` leaves an empty body for text made only of line breaks.
    while (end > first && IsLineBreak(text.at(end - 1)))
        --end;
    QString body = text.mid(first, end - first);
    // Pairs go first; otherwise the next replacement would turn each "\r\n" into two line breaks.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return body;
}
