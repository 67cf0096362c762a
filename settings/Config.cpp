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
    values.Language = file.ReadString(Language, QStringLiteral("Select"), DefaultLanguage);
}

void SaveConfigFile(const QString &path, const TConfigValues &values) {
    TIniFile file(path);
    file.WriteInteger(Position, QStringLiteral("Top"), values.Top);
    file.WriteInteger(Position, QStringLiteral("Left"), values.Left);
    file.WriteInteger(Font, QStringLiteral("Charset"), values.Font.Charset & 0xFF);
    file.WriteInteger(Font, QStringLiteral("Color"), values.Font.Color);
    file.WriteInteger(Font, QStringLiteral("Height"), values.Font.Height());
    file.WriteString(Font, QStringLiteral("Name"), values.Font.Name);
    file.WriteInteger(Font, QStringLiteral("Size"), values.Font.Size());
    file.WriteInteger(Backgound, QStringLiteral("Color"), values.BackColor);
    file.WriteString(Time, QStringLiteral("SetTime"), FormatHms(values.SetTime));
    file.WriteString(Language, QStringLiteral("Select"), values.Language);
    file.UpdateFile();
}
