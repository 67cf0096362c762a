// SPDX-License-Identifier: MIT
#include "dialogs/Charsets.h"

#include <algorithm>

const QList<TCharset> &KnownCharsets() {
    using WS = QFontDatabase::WritingSystem;
    static const QList<TCharset> charsets = {
        {0, "Western", WS::Latin},
        {1, "Default", std::nullopt},
        {2, "Symbol", WS::Symbol},
        {77, "Mac", std::nullopt},
        {128, "Japanese", WS::Japanese},
        {129, "Korean", WS::Korean},
        {130, "Korean (Johab)", WS::Korean},
        {134, "Chinese Simplified (GB2312)", WS::SimplifiedChinese},
        {136, "Chinese Traditional (Big5)", WS::TraditionalChinese},
        {161, "Greek", WS::Greek},
        {162, "Turkish", WS::Latin},
        {163, "Vietnamese", WS::Vietnamese},
        {177, "Hebrew", WS::Hebrew},
        {178, "Arabic", WS::Arabic},
        {186, "Baltic", WS::Latin},
        {204, "Cyrillic", WS::Cyrillic},
        {222, "Thai", WS::Thai},
        {238, "Central European", WS::Latin},
        {255, "OEM", std::nullopt},
    };
    return charsets;
}

namespace {

const TCharset *FindCharset(int charset) {
    const QList<TCharset> &known = KnownCharsets();
    const auto found = std::find_if(known.begin(), known.end(),
                                    [charset](const TCharset &c) { return c.Number == charset; });
    return found == known.end() ? nullptr : &*found;
}

} // namespace

std::optional<QFontDatabase::WritingSystem> WritingSystemOfCharset(int charset) {
    const TCharset *found = FindCharset(charset);
    return found ? found->WritingSystem : std::nullopt;
}

QString CharsetName(int charset) {
    const TCharset *found = FindCharset(charset);
    return found ? QString::fromLatin1(found->Name)
                 : QStringLiteral("Character set %1").arg(charset);
}
