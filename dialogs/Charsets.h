// SPDX-License-Identifier: MIT
#pragma once

#include <QFontDatabase>
#include <QList>
#include <QString>

#include <optional>

// The character sets a font description may name (134 is GB2312), with their names and Qt's
// writing system where one corresponds.
struct CharacterSet {
    int Number;
    const char *Name; // in English; null: the writing system's name, in the interface language
    std::optional<QFontDatabase::WritingSystem> WritingSystem;
    const char *Encoding = nullptr; // shown after a writing system's name: "GB2312"
};

// Every character set the picker knows, in number order.
const QList<CharacterSet> &KnownCharsets();

// Qt's writing system for a character set number, or nothing when none corresponds.
std::optional<QFontDatabase::WritingSystem> WritingSystemOfCharset(int charset);

// A name to show for a character set; an unknown number is shown as such and kept.
QString CharsetName(int charset);
// The name to show for a known one.
QString CharsetName(const CharacterSet &charset);
