// SPDX-License-Identifier: MIT
#include "dialogs/Charsets.h"

#include <algorithm>

// Maps character set numbers to names and to Qt's writing systems through one fixed table. Lookups
// by number scan that table, and numbers it lacks still get a name but no writing system.
const QList<CharacterSet> &KnownCharsets() {
    using WS = QFontDatabase::WritingSystem;
    // Built once and kept, so pointers into it stay valid. A row without a name must have a
    // writing system, since CharsetName dereferences it.
    static const QList<CharacterSet> charsets = {
        {0, "Western", WS::Latin},
        {1, "Default", std::nullopt},
        {2, "Symbol", WS::Symbol},
        {77, "Mac", std::nullopt},
        {128, nullptr, WS::Japanese},
        {129, nullptr, WS::Korean},
        {130, nullptr, WS::Korean, "Johab"},
        {134, nullptr, WS::SimplifiedChinese, "GB2312"},
        {136, nullptr, WS::TraditionalChinese, "Big5"},
        {161, nullptr, WS::Greek},
        {162, "Turkish", WS::Latin},
        {163, nullptr, WS::Vietnamese},
        {177, nullptr, WS::Hebrew},
        {178, nullptr, WS::Arabic},
        {186, "Baltic", WS::Latin},
        {204, nullptr, WS::Cyrillic},
        {222, nullptr, WS::Thai},
        {238, "Central European", WS::Latin},
        {255, "OEM", std::nullopt},
    };
    return charsets;
}

namespace {

const CharacterSet *FindCharset(int charset) {
    const QList<CharacterSet> &known = KnownCharsets();
    const auto found = std::find_if(known.begin(), known.end(), [charset](const CharacterSet &c) {
        return c.Number == charset;
    });
    return found == known.end() ? nullptr : &*found;
}

} // namespace

// Empty both for an unknown number and for a known one without a writing system, such as 1 or 255.
std::optional<QFontDatabase::WritingSystem> WritingSystemOfCharset(int charset) {
    const CharacterSet *found = FindCharset(charset);
    return found ? found->WritingSystem : std::nullopt;
}

// Number 200 is not in the table and gives "Character set 200".
QString CharsetName(int charset) {
    const CharacterSet *found = FindCharset(charset);
    return found ? CharsetName(*found) : QStringLiteral("Character set %1").arg(charset);
}

QString CharsetName(const CharacterSet &charset) {
    if (charset.Name)
        return QString::fromLatin1(charset.Name);
    // Qt names writing systems in the interface language, where it has its translations.
    const QString name = QFontDatabase::writingSystemName(*charset.WritingSystem);
    // The encoding tells apart rows that share a writing system: 129 and 130 are both Korean, and
    // 130 adds "(Johab)".
    return charset.Encoding ? QStringLiteral("%1 (%2)").arg(name, QLatin1String(charset.Encoding))
                            : name;
}
