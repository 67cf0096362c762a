// SPDX-License-Identifier: MIT
#pragma once

#include "values/Color.h"
#include "values/DateTimeText.h"
#include "values/Font.h"

#include <QString>

// What "config.ini" remembers between runs. Each field's key, default and limits are one row of
// the settings table in Config.cpp, which load, save and comparison follow.
struct ConfigValues {
    int Top = 0; // window position
    int Left = 0;
    TFont Font;                 // font of the digits
    TColor BackColor = clBlack; // colour behind the digits
    TDateTime SetTime = 0;      // start time on the anchor day
    QString Language;           // name of the language section
    // The file named a language ("Select", even empty): no key means none was chosen yet.
    bool LanguageChosen = true;

    // Every setting the same (whether a language was chosen is not one).
    bool operator==(const ConfigValues &other) const;
};

// Reads every key over `values`, each with its default when missing. A bad value spoils only its
// own key: an invalid start time gives the default one. Never fails.
void LoadConfigFile(const QString &path, ConfigValues &values);

// Writes every key in order, in one replacement of the file: all of them or, when it throws
// IniWriteError, none. Values the file already holds leave it untouched.
void SaveConfigFile(const QString &path, const ConfigValues &values);

// The same, for only the keys whose values differ from `since` (what was loaded or last saved)
// and the keys the file lacks: a value written there in the meantime (a hand edit, another copy of
// the program) stays unless this one changed it too. The font's keys go together.
void SaveConfigFile(const QString &path, const ConfigValues &values, const ConfigValues &since);

// A face name cut to what the font structures of the settings hold: 31 bytes of the profile
// encoding (GB18030), never inside a character.
QString CutFaceName(const QString &name);
