// SPDX-License-Identifier: MIT
#pragma once

#include "language/LanguageFile.h"

#include <QLocale>
#include <QStringList>

#include <optional>

// The language a section of "language.ini" is written in, read from its name: the names the
// program ships ("简体中文", "English"), a language's own name or its English name ("Deutsch",
// "العربية", "German"), or a locale code ("de", "pt_BR"). Nothing for a name that is none of these.
std::optional<QLocale> LocaleOfSection(const QString &section);

// The section of `sections` written in the language of `system`: one of the same language and
// script first, then one of the same language; nothing when the file has none.
std::optional<QString> SectionForLocale(const QStringList &sections, const QLocale &system);

// Whether the texts read right to left: more of them begin with a right-to-left letter (Arabic,
// Hebrew) than with a left-to-right one. Texts with no letter at all do not count.
bool TextsRunRightToLeft(const QList<Caption> &captions);
