// SPDX-License-Identifier: MIT
#include "settings/IniFile.h"

#include "settings/IniParse.h"
#include "settings/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <optional>
#include <utility>

namespace {

// No profile of ours comes near this; a larger file reads as empty and is never rewritten, so
// a hostile file cannot exhaust memory and a write never drops what could not be read.
constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

// A file's bytes and, parsed from them once, its lines and sections.
struct TProfile {
    QByteArray Bytes;
    TTextEncoding Encoding = TTextEncoding::Utf8;
    QList<TLineSpan> Spans;
    QStringList Lines;
    QList<TIniSection> Sections; // views into Lines
};

TProfile ParseProfile(QByteArray bytes) {
    TProfile profile;
    profile.Bytes = std::move(bytes);
    profile.Encoding = DetectProfileEncoding(profile.Bytes);
    profile.Spans = SplitLines(profile.Bytes, BomLength(profile.Encoding));
    TProfileDecoder decode(profile.Encoding);
    profile.Lines.reserve(profile.Spans.size());
    for (const TLineSpan &span : std::as_const(profile.Spans))
        profile.Lines.append(
            decode(QByteArrayView(profile.Bytes).sliced(span.Start, span.ContentEnd - span.Start)));
    profile.Sections = ParseSections(profile.Lines);
    return profile;
}

// The file's bytes: empty when it does not exist, nothing when it exists but cannot be read
// whole (or is too large to be a profile).
std::optional<QByteArray> ReadFileBytes(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArray();
    // Only a regular file of a sane size: a device or a pipe could feed bytes without end, and
    // opening a pipe with no writer would block.
    if (!info.isFile() || info.size() > MaxFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize)
        return std::nullopt;
    return bytes;
}

// The line holding the key's value, or -1.
qsizetype FindKeyLine(const TProfile &profile, const QString &section, const QString &key) {
    const qsizetype found = FindSection(profile.Sections, section);
    return found < 0 ? -1 : FindKey(profile.Lines, profile.Sections[found], key);
}

QString ReadValue(const QString &path, const QString &section, const QString &key,
                  const QString &defaultValue) {
    const TProfile profile = ParseProfile(ReadFileBytes(path).value_or(QByteArray()));
    const qsizetype line = FindKeyLine(profile, section, key);
    if (line >= 0)
        return ValueOf(profile.Lines[line]);
    qsizetype end = defaultValue.size();
    while (end > 0 && defaultValue[end - 1] == u' ')
        --end;
    return defaultValue.left(end);
}

// A line break in a name or value, a ']' in a section or a '=' in a key would, once written,
// read back as other sections or keys; a key led by '[', ';' or '#' would read as a header or a
// comment.
void CheckWritable(const QString &section, const QString &key, const QString &value) {
    const auto hasBreak = [](const QString &text) {
        return text.contains(u'\r') || text.contains(u'\n');
    };
    const QStringView name = TrimBlanks(key);
    if (hasBreak(section) || hasBreak(key) || hasBreak(value) || section.contains(u']') ||
        key.contains(u'=') || name.isEmpty() || name.startsWith(u'[') || name.startsWith(u';') ||
        name.startsWith(u'#'))
        throw TIniWriteError("Refused to write [" + section.toStdString() + "] " +
                             key.toStdString() + ": it would not read back as written");
}

QByteArray Spliced(const QByteArray &bytes, qsizetype from, qsizetype to,
                   const QByteArray &inserted) {
    QByteArray result;
    result.reserve(bytes.size() - (to - from) + inserted.size());
    result.append(QByteArrayView(bytes).first(from));
    result.append(inserted);
    result.append(QByteArrayView(bytes).sliced(to));
    return result;
}

// The file's new bytes. Only the key's line changes, or one line (two for a new section) is
// added; every other byte stays as it was. A replaced line keeps its text up to the value as it
// stands in the file (key spelling, blanks around '='); the value is written verbatim.
QByteArray WithValue(const TProfile &profile, const QString &section, const QString &key,
                     const QString &value) {
    const QByteArray lineBreak = LineBreakOf(profile.Bytes);
    const auto encode = [&](const QString &text) {
        return EncodeProfileText(text, profile.Encoding);
    };
    const QByteArray keyLine = encode(key + u'=' + value);
    const qsizetype found = FindSection(profile.Sections, section);
    if (found < 0) {
        const QByteArray added = encode(u'[' + section + u']') + lineBreak + keyLine;
        const bool openLastLine =
            !profile.Spans.isEmpty() && profile.Spans.last().ContentEnd == profile.Bytes.size();
        return openLastLine ? profile.Bytes + lineBreak + added : profile.Bytes + added + lineBreak;
    }
    const TIniSection &target = profile.Sections[found];
    const qsizetype line = FindKey(profile.Lines, target, key);
    if (line >= 0) {
        const TLineSpan &span = profile.Spans[line];
        const QString &text = profile.Lines[line];
        qsizetype valueStart = text.indexOf(u'=') + 1;
        while (valueStart < text.size() && (text[valueStart] == u' ' || text[valueStart] == u'\t'))
            ++valueStart;
        return Spliced(profile.Bytes, span.Start, span.ContentEnd,
                       encode(text.first(valueStart) + value));
    }
    const TLineSpan &after = profile.Spans[LastFilledLine(profile.Lines, target)];
    const bool openLine = after.ContentEnd == after.Next;
    return Spliced(profile.Bytes, after.Next, after.Next,
                   openLine ? lineBreak + keyLine : keyLine + lineBreak);
}

// Replaces the file atomically: a temporary file beside it, renamed over it on commit.
void SaveFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TIniWriteError("Cannot write " + path.toStdString() + ": " +
                             file.errorString().toStdString());
}

} // namespace

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue) const {
    return ReadValue(m_path, section, key, defaultValue);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
    return ParseProfileInteger(ReadValue(m_path, section, key, QString())).value_or(defaultValue);
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    CheckWritable(section, key, value);
    const std::optional<QByteArray> bytes = ReadFileBytes(m_path);
    if (!bytes)
        throw TIniWriteError("Cannot read " + m_path.toStdString() + ", so it is left as it is");
    const TProfile profile = ParseProfile(*bytes);
    SaveFile(m_path,
             WithValue(profile, TrimBlanks(section).toString(), TrimBlanks(key).toString(), value));
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::ReadSections(QStringList &sections) const {
    sections.clear();
    const TProfile profile = ParseProfile(ReadFileBytes(m_path).value_or(QByteArray()));
    QSet<QString> seen; // folded names: a set keeps this linear with thousands of sections
    for (const TIniSection &section : profile.Sections) {
        const qsizetype before = seen.size();
        seen.insert(FoldName(section.Name));
        if (seen.size() > before)
            sections.append(section.Name.toString());
    }
}
