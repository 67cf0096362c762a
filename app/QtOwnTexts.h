// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

#include <optional>

// Qt's own words (the colour picker, the buttons of Qt's dialogs, the font picker's captions, a
// line edit's context menu) in `language`, from the translations Qt ships, where the system has
// them; English otherwise. They are read when the first window showing any is made
// (NeedQtsOwnTexts), not at start; once read, a new language switches them at once.
void SpeakQtsOwnTextsIn(const std::optional<QLocale> &language);

// Called as a window that shows Qt's own words is made: reads them in the language chosen.
void NeedQtsOwnTexts();
