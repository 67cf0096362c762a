// SPDX-License-Identifier: MIT
#include "program/ChineseFontCheck.h"
#include "values/ProgramNames.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstdio>

void WarnWhenChineseCannotBeShown(const QStringList &shown) {
    // One Han character is enough for a text to count.
    const auto chinese = [](const QString &text) {
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.script() == QChar::Script_Han; });
    };
    // The font database is asked only when some text needs such a font.
    if (std::none_of(shown.begin(), shown.end(), chinese))
        return;
    if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        return;
    // The program name is a macro joined to the text at compile time, so it must stay a string
    // literal.
    std::fputs(COUNTDOWN_PROGRAM_NAME
               ": no font with Chinese characters is installed, so Chinese texts "
               "show as boxes; install one (on Debian and Ubuntu: fonts-wqy-microhei)\n",
               stderr);
}
