// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

#include <optional>

// Qt's own words (the colour picker, the buttons of Qt's dialogs, the font picker's captions) in
// `language`, from the translations Qt ships, where the system has them; English otherwise.
void SpeakQtsOwnTextsIn(const std::optional<QLocale> &language);
