// SPDX-License-Identifier: MIT
#include "settings/Config.h"

#include "settings/IniFile.h"
#include "settings/TextEncoding.h"

namespace {

// Sections and keys, spelled as stored files have them ("Backgound" included).
const QString Position = QStringLiteral("Position");
const QString Font = QStringLiteral("Font");
const QString Backgound = QStringLiteral("Backgound");
const QString Time = QStringLiteral("Time");
const QString Language = QStringLiteral("Language");

// Defaults for missing keys.
constexpr int DefaultCharset = 134;
constexpr TColor DefaultFontColor = clYellow;
constexpr int DefaultHeight = 18;
constexpr int DefaultSize = 16;
const QString DefaultSetTime = QStringLiteral("00:00:06");
const QString DefaultLanguage = QStringLiteral("简体中文");

constexpr int FaceNameBytes = 31;

// No file holds it: ReadString gives it back for a key the file lacks.
const QString NoKey(QChar(0xFFFF));

TDateTime ReadStartTime(const TIniFile &file) {
    const QString text = file.ReadString(Time, QStringLiteral("SetTime"), DefaultSetTime);
    if (const auto parsed = ParseAnchoredTime(text))
        return *parsed;
    return *ParseAnchoredTime(DefaultSetTime);
}

} // namespace

QString CutFaceName(const QString &name) {
    QString cut;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is one character.
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QStringView character = QStringView(name).mid(i, length);
        bytes += EncodeProfileText(character, TTextEncoding::Gb18030).size();
        if (bytes > FaceNameBytes)
            break;
        cut += character;
        i += length;
    }
    return cut;
}

void LoadConfigFile(const QString &path, TConfigValues &values) {
    const TIniFile file(path);
    values.Top = file.ReadInteger(Position, QStringLiteral("Top"), 0);
    values.Left = file.ReadInteger(Position, QStringLiteral("Left"), 0);

    TFont &font = values.Font;
    font.Charset = file.ReadInteger(Font, QStringLiteral("Charset"), DefaultCharset) & 0xFF;
    font.Color = file.ReadInteger(Font, QStringLiteral("Color"), DefaultFontColor);
    font.SetHeight(file.ReadInteger(Font, QStringLiteral("Height"), DefaultHeight));
    const QString name = CutFaceName(file.ReadString(Font, QStringLiteral("Name"), QString()));
    if (!name.isEmpty())
        font.Name = name;
    // Applied after the height, so the height always follows from the size.
    font.SetSize(file.ReadInteger(Font, QStringLiteral("Size"), DefaultSize));

    values.BackColor = file.ReadInteger(Backgound, QStringLiteral("Color"), clBlack);
    values.SetTime = ReadStartTime(file);
    const QString language = file.ReadString(Language, QStringLiteral("Select"), NoKey);
    values.LanguageChosen = language != NoKey;
    values.Language = values.LanguageChosen ? language : DefaultLanguage;
}

namespace {

void WriteChanged(const QString &path, const TConfigValues &values, const TConfigValues *since) {
    TIniFile file(path);
    const auto wanted = [&](const QString &section, const char *key, bool changed) {
        return !since || changed || file.ReadString(section, QLatin1String(key), NoKey) == NoKey;
    };
    const auto integer = [&](const QString &section, const char *key, int value, bool changed) {
        if (wanted(section, key, changed))
            file.WriteInteger(section, QLatin1String(key), value);
    };
    const auto text = [&](const QString &section, const char *key, const QString &value,
                          bool changed) {
        if (wanted(section, key, changed))
            file.WriteString(section, QLatin1String(key), value);
    };
    const TConfigValues &before = since ? *since : values;
    integer(Position, "Top", values.Top, values.Top != before.Top);
    integer(Position, "Left", values.Left, values.Left != before.Left);
    const bool font = !(values.Font == before.Font);
    integer(Font, "Charset", values.Font.Charset & 0xFF, font);
    integer(Font, "Color", values.Font.Color, font);
    integer(Font, "Height", values.Font.Height(), font);
    text(Font, "Name", values.Font.Name, font);
    integer(Font, "Size", values.Font.Size(), font);
    integer(Backgound, "Color", values.BackColor, values.BackColor != before.BackColor);
    text(Time, "SetTime", FormatHms(values.SetTime), values.SetTime != before.SetTime);
    text(Language, "Select", values.Language, values.Language != before.Language);
    file.UpdateFile();
}

} // namespace

void SaveConfigFile(const QString &path, const TConfigValues &values) {
    WriteChanged(path, values, nullptr);
}

void SaveConfigFile(const QString &path, const TConfigValues &values, const TConfigValues &since) {
    WriteChanged(path, values, &since);
}
