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
// come from the table below: a new setting is a field of TConfigValues and one row here.
struct TSetting {
    const char *Section; // spelled as stored files have them ("Backgound" included)
    const char *Key;
    // What a missing or unusable key gives: an int for a number, a string for a text. None keeps
    // the value the load was handed (the font's face: the platform's own).
    QVariant Default;
    QVariant (*Get)(const TConfigValues &values);             // the value as the file holds it
    bool (*Set)(TConfigValues &values, const QVariant &read); // false: unusable, the default then
    // Whether the value is the same in both; the font's keys compare the whole font, so that they
    // are written together.
    bool (*Same)(const TConfigValues &a, const TConfigValues &b) = nullptr;
};

bool SameFont(const TConfigValues &a, const TConfigValues &b) {
    return a.Font == b.Font;
}

// A number kept as it is in a field of its own.
template <int TConfigValues::*Field> QVariant GetNumber(const TConfigValues &values) {
    return values.*Field;
}
template <int TConfigValues::*Field> bool SetNumber(TConfigValues &values, const QVariant &read) {
    values.*Field = read.toInt();
    return true;
}

// In the order the file has them. The font's size comes after its height, so that the height
// always follows from the size.
const std::vector<TSetting> &Settings() {
    static const std::vector<TSetting> table = {
        {"Position", "Top", 0, GetNumber<&TConfigValues::Top>, SetNumber<&TConfigValues::Top>},
        {"Position", "Left", 0, GetNumber<&TConfigValues::Left>, SetNumber<&TConfigValues::Left>},
        {"Font", "Charset", 134,
         [](const TConfigValues &v) -> QVariant { return v.Font.Charset & 0xFF; },
         [](TConfigValues &v, const QVariant &read) {
             v.Font.Charset = read.toInt() & 0xFF;
             return true;
         },
         SameFont},
        {"Font", "Color", int(clYellow),
         [](const TConfigValues &v) -> QVariant { return int(v.Font.Color); },
         [](TConfigValues &v, const QVariant &read) {
             v.Font.Color = read.toInt();
             return true;
         },
         SameFont},
        {"Font", "Height", 18, [](const TConfigValues &v) -> QVariant { return v.Font.Height(); },
         [](TConfigValues &v, const QVariant &read) {
             v.Font.SetHeight(read.toInt());
             return true;
         },
         SameFont},
        {"Font", "Name", QVariant(), [](const TConfigValues &v) -> QVariant { return v.Font.Name; },
         [](TConfigValues &v, const QVariant &read) {
             const QString name = CutFaceName(read.toString());
             if (!name.isEmpty())
                 v.Font.Name = name;
             return !name.isEmpty();
         },
         SameFont},
        {"Font", "Size", 16, [](const TConfigValues &v) -> QVariant { return v.Font.Size(); },
         [](TConfigValues &v, const QVariant &read) {
             v.Font.SetSize(read.toInt());
             return true;
         },
         SameFont},
        {"Backgound", "Color", int(clBlack), GetNumber<&TConfigValues::BackColor>,
         SetNumber<&TConfigValues::BackColor>},
        {"Time", "SetTime", QStringLiteral("00:00:06"),
         [](const TConfigValues &v) -> QVariant { return FormatHms(v.SetTime); },
         [](TConfigValues &v, const QVariant &read) {
             const auto parsed = ParseAnchoredTime(read.toString());
             if (parsed)
                 v.SetTime = *parsed;
             return parsed.has_value();
         },
         [](const TConfigValues &a, const TConfigValues &b) { return a.SetTime == b.SetTime; }},
        {"Language", "Select", QStringLiteral("简体中文"),
         [](const TConfigValues &v) -> QVariant { return v.Language; },
         [](TConfigValues &v, const QVariant &read) {
             v.Language = read.toString();
             return true;
         }},
    };
    return table;
}

bool IsText(const TSetting &setting) {
    return setting.Default.isNull() || setting.Default.typeId() == QMetaType::QString;
}

bool Same(const TSetting &setting, const TConfigValues &a, const TConfigValues &b) {
    return setting.Same ? setting.Same(a, b) : setting.Get(a) == setting.Get(b);
}

} // namespace

bool TConfigValues::operator==(const TConfigValues &other) const {
    for (const TSetting &setting : Settings())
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
    for (const TSetting &setting : Settings()) {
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

void WriteChanged(const QString &path, const TConfigValues &values, const TConfigValues *since) {
    // From the read to the replacement: another copy's change in between would be written over.
    const TProfileLock lock(path, TProfileLock::SaveWaitMs);
    TIniFile file(path);
    for (const TSetting &setting : Settings()) {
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

void SaveConfigFile(const QString &path, const TConfigValues &values) {
    WriteChanged(path, values, nullptr);
}

void SaveConfigFile(const QString &path, const TConfigValues &values, const TConfigValues &since) {
    WriteChanged(path, values, &since);
}
