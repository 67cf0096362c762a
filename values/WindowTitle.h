// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A caption as a window's title shows it: without the `&` that marks a menu item's or a button's
// shortcut letter (a `&&` stands for one `&`), and without a shortcut written after the words in
// brackets, as Chinese captions write it ("设定时间(&S)"). Titles have no shortcut letters, and a
// screen reader would read the marker out.
QString WindowTitle(const QString &caption);
