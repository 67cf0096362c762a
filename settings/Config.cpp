// SPDX-License-Identifier: MIT
#include "settings/Config.h"

#include "settings/IniFile.h"
#include "settings/ProfileLock.h"
#include "settings/TextEncoding.h"

#include <QVariant>

#include <vector>

namespace {

constexpr int FaceNameBytes = 31;

// No file holds it: ReadString gives it back for a key the file lacks.
const QString NoKey(QChar(0xFFFF));

// One setting as "config.ini" holds it. Load, save, the defaults and what counts as a change all
// come from the table below: a new setting is a field of ConfigValues and one row here.
struct Setting {
    const char *Section; // spelled as stored files have them ("Backgound" included)
    const char *Key;
    // What a missing or unusable key gives: an int for a number, a string for a text. None keeps
    // the value the load was handed (the font's face: the platform's own).
    QVariant Default;
    QVariant (*Get)(const ConfigValues &values);             // the value as the file holds it
    bool (*Set)(ConfigValues &values, const QVariant &read); // false: unusable, the default then
    // Whether the value is the same in both; the font's keys compare the whole font, so that they
    // are written together.
    bool (*Same)(const ConfigValues &a, const ConfigValues &b) = nullptr;
};

bool SameFont(const ConfigValues &a, const ConfigValues &b) {
    return a.Font == b.Font;
}

// A number kept as it is in a field of its own.
template <int ConfigValues::*Field> QVariant GetNumber(const ConfigValues &values) {
    return values.*Field;
}
template <int ConfigValues::*Field> bool SetNumber(ConfigValues &values, const QVariant &read) {
    values.*Field = read.toInt();
    return true;
}

// In the order the file has them. The font's size comes after its height, so that the height
// always follows from the size.
const std::vector<Setting> &Settings() {
    static const std::vector<Setting> table = {
        {"Position", "Top", 0, GetNumber<&ConfigValues::Top>, SetNumber<&ConfigValues::Top>},
        {"Position", "Left", 0, GetNumber<&ConfigValues::Left>, SetNumber<&ConfigValues::Left>},
        {"Font", "Charset", 134,
         [](const ConfigValues &v) -> QVariant { return v.Font.Charset & 0xFF; },
         [](ConfigValues &v, const QVariant &read) {
             v.Font.Charset = read.toInt() & 0xFF;
             return true;
         },
         SameFont},
        {"Font", "Color", int(clYellow),
         [](const ConfigValues &v) -> QVariant { return int(v.Font.Color); },
         [](ConfigValues &v, const QVariant &read) {
             v.Font.Color = read.toInt();
             return true;
         },
         SameFont},
        {"Font", "Height", 18, [](const ConfigValues &v) -> QVariant { return v.Font.Height(); },
         [](ConfigValues &v, const QVariant &read) {
             v.Font.SetHeight(read.toInt());
             return true;
         },
         SameFont},
        {"Font", "Name", QVariant(), [](const ConfigValues &v) -> QVariant { return v.Font.Name; },
         [](ConfigValues &v, const QVariant &read) {
             const QString name = CutFaceName(read.toString());
             if (!name.isEmpty())
                 v.Font.Name = name;
             return !name.isEmpty();
         },
         SameFont},
        {"Font", "Size", 16, [](const ConfigValues &v) -> QVariant { return v.Font.Size(); },
         [](ConfigValues &v, const QVariant &read) {
             v.Font.SetSize(read.toInt());
             return true;
         },
         SameFont},
        {"Backgound", "Color", int(clBlack), GetNumber<&ConfigValues::BackColor>,
         SetNumber<&ConfigValues::BackColor>},
        {"Time", "SetTime", QStringLiteral("00:00:06"),
         [](const ConfigValues &v) -> QVariant { return FormatHms(v.SetTime); },
         [](ConfigValues &v, const QVariant &read) {
             const auto parsed = ParseAnchoredTime(read.toString());
             if (parsed)
                 v.SetTime = *parsed;
             return parsed.has_value();
         },
         [](const ConfigValues &a, const ConfigValues &b) { return a.SetTime == b.SetTime; }},
        {"Language", "Select", QStringLiteral("简体中文"),
         [](const ConfigValues &v) -> QVariant { return v.Language; },
         [](ConfigValues &v, const QVariant &read) {
             v.Language = read.toString();
             return true;
         }},
    };
    return table;
}

bool IsText(const Setting &setting) {
    return setting.Default.isNull() || setting.Default.typeId() == QMetaType::QString;
}

bool Same(const Setting &setting, const ConfigValues &a, const ConfigValues &b) {
    return setting.Same ? setting.Same(a, b) : setting.Get(a) == setting.Get(b);
}

} // namespace

bool ConfigValues::operator==(const ConfigValues &other) const {
    for (const Setting &setting : Settings())
        if (!Same(setting, *this, other))
            return false;
    return true;
}

QString CutFaceName(const QString &name) {
    QString cut;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is one character.
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QStringView character = QStringView(name).mid(i, length);
        bytes += EncodeProfileText(character, TextEncoding::Gb18030).size();
        if (bytes > FaceNameBytes)
            break;
        cut += character;
        i += length;
    }
    return cut;
}

void LoadConfigFile(const QString &path, ConfigValues &values) {
    const TIniFile file(path);
    for (const Setting &setting : Settings()) {
        const QString section = QLatin1String(setting.Section), key = QLatin1String(setting.Key);
        const QVariant read =
            IsText(setting) ? QVariant(file.ReadString(section, key, setting.Default.toString()))
                            : QVariant(file.ReadInteger(section, key, setting.Default.toInt()));
        if (!setting.Set(values, read) && !setting.Default.isNull())
            setting.Set(values, setting.Default);
    }
    // No key at all, not even an empty one, means no language was chosen yet.
    values.LanguageChosen =
        file.ReadString(QStringLiteral("Language"), QStringLiteral("Select"), NoKey) != NoKey;
}

namespace {

void WriteChanged(const QString &path, const ConfigValues &values, const ConfigValues *since) {
    // From the read to the replacement: another copy's change in between would be written over.
    const ProfileLock lock(path, ProfileLock::SaveWaitMs);
    TIniFile file(path);
    for (const Setting &setting : Settings()) {
        const QString section = QLatin1String(setting.Section), key = QLatin1String(setting.Key);
        const bool wanted = !since || !Same(setting, values, *since) ||
                            file.ReadString(section, key, NoKey) == NoKey;
        if (!wanted)
            continue;
        const QVariant value = setting.Get(values);
        if (IsText(setting))
            file.WriteString(section, key, value.toString());
        else
            file.WriteInteger(section, key, value.toInt());
    }
    file.UpdateFile();
}

} // namespace

void SaveConfigFile(const QString &path, const ConfigValues &values) {
    WriteChanged(path, values, nullptr);
}

void SaveConfigFile(const QString &path, const ConfigValues &values, const ConfigValues &since) {
    WriteChanged(path, values, &since);
}
