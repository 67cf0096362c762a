// SPDX-License-Identifier: MIT
#include "language/LanguageFile.h"

#include "language/SectionLocale.h"
#include "settings/FileReplace.h"
#include "settings/IniFile.h"
#include "settings/ProfileLock.h"

#include <QFile>
#include <QFileInfo>

namespace {

struct CaptionKey {
    const char *Key;
    const char *Default;
};

// The keys in file order, with the texts used when a key or the whole section is missing:
// English, except the two messages. The menu's keys come from the menu itself (ReadCaptions).
const CaptionKey TitleKeys[] = {
    {"Title", "Tarnovel Countdown Timer V1.5"},
    {"MainFm.Caption", "&Countdown timer"},
};
const CaptionKey DialogAndMessageKeys[] = {
    {"OptionsFm.Caption", "Options"},
    {"OptionsFm.Label1.Caption", "Font "},
    {"OptionsFm.Label2.Caption", "Language "},
    {"OptionsFm.Label3.Caption", "Background color "},
    {"OptionsFm.BitBtn1.Caption", "&Ok "},
    {"OptionsFm.BitBtn2.Caption", "&Cancel "},
    {"SetTimeFm.Caption", "Set time"},
    {"SetTimeFm.Label1.Caption", "Time "},
    {"SetTimeFm.BitBtn1.Caption", "&Ok "},
    {"SetTimeFm.BitBtn2.Caption", "&Cancel "},
    {"Msg1", "倒计时还剩： "},
    {"Msg2", "定时间到。"},
};

// The time field's hint, which the shipped file does not hold (its texts stay as they were): a
// section may set it; otherwise it is in Chinese for a Chinese section and in English for others.
const char *const TimeHintKey = "SetTimeFm.DateTimePicker1.Hint";
const char *const EnglishTimeHint =
    "Type a time over the selection: 25 is 25 minutes, 25:00 too, 1:30:00 an hour and a half";
const char *const ChineseTimeHint = "直接输入时间：25 即 25 分钟，25:00 也是，1:30:00 为一个半小时";

// An empty file holds nothing of the user's (a full disk can leave one): it counts as missing.
bool LanguageFilePresent(const QString &path) {
    const QFileInfo existing(path);
    return existing.exists() && !(existing.isFile() && existing.size() == 0);
}

} // namespace

QString EmbeddedLanguagePath() {
    return QStringLiteral(":/language/language.ini");
}

void EnsureLanguageFile(const QString &path) {
    if (LanguageFilePresent(path))
        return;
    // Two copies starting together: the second finds the first one's file.
    const ProfileLock lock(path, ProfileLock::SaveWaitMs);
    if (LanguageFilePresent(path))
        return;
    QFile embedded(EmbeddedLanguagePath());
    if (!embedded.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) // read whole, in one go
        throw LanguageFileError("the embedded language file is missing");
    const QByteArray bytes = embedded.readAll();
    if (bytes.size() != embedded.size())
        throw LanguageFileError("the embedded language file cannot be read");
    // Written whole or not at all, so a full disk or a crash never leaves a half file that would
    // then be kept.
    const QString failure = ReplaceFile(path, bytes);
    if (!failure.isEmpty())
        throw LanguageFileError("cannot write " + path.toStdString() + ": " +
                                failure.toStdString());
}

QString LanguageFileToRead(const QString &path) {
    return LanguageFilePresent(path) ? path : EmbeddedLanguagePath();
}

QList<Caption> ReadCaptions(const QString &path, const QString &section,
                            const QList<MenuCaptionKey> &menu) {
    const TIniFile file(path);
    QList<Caption> captions;
    const auto read = [&](const QString &key, const QString &fallback) {
        captions.append({key, file.ReadString(section, key, fallback).left(CaptionLimit)});
    };
    for (const CaptionKey &entry : TitleKeys)
        read(QString::fromUtf8(entry.Key), QString::fromUtf8(entry.Default));
    for (const MenuCaptionKey &item : menu) {
        const QString key = QStringLiteral("MainFm.%1.Caption").arg(QLatin1String(item.Name));
        if (item.Default)
            read(key, QString::fromUtf8(item.Default));
        else
            captions.append({key, QStringLiteral("-"), true});
    }
    for (const CaptionKey &entry : DialogAndMessageKeys)
        read(QString::fromUtf8(entry.Key), QString::fromUtf8(entry.Default));
    const std::optional<QLocale> locale = LocaleOfSection(section);
    const bool chinese = locale && locale->language() == QLocale::Chinese;
    read(QLatin1String(TimeHintKey),
         QString::fromUtf8(chinese ? ChineseTimeHint : EnglishTimeHint));
    return captions;
}

QStringList LanguageNames(const QString &path) {
    QStringList names;
    TIniFile(path).ReadSections(names);
    return names;
}
