// SPDX-License-Identifier: MIT
#include "language/SectionLocale.h"

namespace {

// The names the shipped language file uses, and their usual variants.
std::optional<QLocale> KnownName(const QString &section) {
    if (section == QStringLiteral("简体中文"))
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    // The name counts in either spelling, with traditional or with simplified characters; both
    // mean the Traditional script.
    if (section == QStringLiteral("繁體中文") || section == QStringLiteral("繁体中文"))
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    return std::nullopt;
}

// "de", "pt_BR", "zh-Hant": what QLocale reads as a language of its own.
std::optional<QLocale> LocaleCode(const QString &section) {
    // The length and ASCII tests keep names such as "العربية" from being parsed as codes; they go
    // on to LanguageName.
    if (section.size() < 2 || section.size() > 16)
        return std::nullopt;
    for (const QChar c : section)
        if (!(c.isLetter() && c.unicode() < 128) && c != u'_' && c != u'-')
            return std::nullopt;
    const QLocale locale(section);
    // QLocale turns a code it does not know into the C locale: "German" passes the letter test but
    // ends here, and LanguageName finds it.
    if (locale.language() == QLocale::C)
        return std::nullopt;
    return locale;
}

// Compares the name, ignoring case, with the native and English language names of Qt's locales.
// The first match wins and gives the script; its territory is dropped, since a language name tells
// no country.
std::optional<QLocale> LanguageName(const QString &section) {
    const QList<QLocale> all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : all) {
        if (locale.language() == QLocale::C)
            continue;
        if (section.compare(locale.nativeLanguageName(), Qt::CaseInsensitive) == 0 ||
            section.compare(QLocale::languageToString(locale.language()), Qt::CaseInsensitive) == 0)
            return QLocale(locale.language(), locale.script(), QLocale::AnyTerritory);
    }
    return std::nullopt;
}

} // namespace

std::optional<QLocale> LocaleOfSection(const QString &section) {
    // Only the lookup uses the trimmed name; SectionForLocale returns the section as the file
    // spells it.
    const QString name = section.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // Fixed names come first, then codes; the walk through all locales is left for last.
    if (auto known = KnownName(name))
        return known;
    if (auto code = LocaleCode(name))
        return code;
    return LanguageName(name);
}

std::optional<QString> SectionForLocale(const QStringList &sections, const QLocale &system) {
    std::optional<QString> sameLanguage;
    for (const QString &section : sections) {
        const std::optional<QLocale> locale = LocaleOfSection(section);
        if (!locale || locale->language() != system.language())
            continue;
        if (locale->script() == system.script())
            return section;
        // Keeps the first section of the right language while the search for the script goes on:
        // for a zh_TW system, "简体中文" is held until "繁體中文" is met, and returned if it never is.
        if (!sameLanguage)
            sameLanguage = section;
    }
    return sameLanguage;
}

bool TextsRunRightToLeft(const QList<Caption> &captions) {
    int rightToLeft = 0;
    int leftToRight = 0;
    for (const Caption &caption : captions) {
        if (caption.IsSeparator)
            continue;
        // The first letter with a direction decides, and each text counts once: in "&Ok " the "&"
        // has none, so "O" counts it as left-to-right.
        for (const QChar c : caption.Text) {
            const QChar::Direction direction = c.direction();
            if (direction == QChar::DirR || direction == QChar::DirAL) {
                ++rightToLeft;
                break;
            }
            if (direction == QChar::DirL) {
                ++leftToRight;
                break;
            }
        }
    }
    // A tie, or no letters at all, gives left-to-right.
    return rightToLeft > leftToRight;
}
