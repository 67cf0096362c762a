// SPDX-License-Identifier: MIT
#pragma once

#include "language/LanguageFile.h"

class QWidget;

// Sets one text of the language file on the window it names, found by object name from `root`
// (that window, or one it owns): "<window>.Caption" is the window's caption, and
// "<window>.<part>.Caption" the text of the part so named, a label, a button or a menu item.
// A key that names no window or part there (the title, the messages) is left alone. Each window
// whose texts changed is then told (QEvent::LanguageChange), so that it can lay itself out again.
void ApplyCaptions(QWidget *root, const QList<Caption> &captions);
