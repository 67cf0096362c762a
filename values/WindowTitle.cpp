// SPDX-License-Identifier: MIT
#include "values/WindowTitle.h"

#include <QRegularExpression>

QString WindowTitle(const QString &caption) {
    static const QRegularExpression bracketedShortcut(QStringLiteral("\\s*\\(&[^&\\s]\\)\\s*$"));
    QString text = caption;
    text.remove(bracketedShortcut);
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
