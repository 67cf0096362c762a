// SPDX-License-Identifier: MIT
#include "settings/IniFile.h"

#include "settings/FileReplace.h"
#include "settings/Gb18030.h"
#include "settings/IniParse.h"
#include "settings/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <optional>
#include <utility>

namespace {

// No profile of ours comes near this; a larger file reads as empty and is never rewritten, so
// a hostile file cannot exhaust memory and a write never drops what could not be read. Our own
// writes never make a file larger than this.
constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

// One line: where its bytes sit in the file as read, or the bytes a write gave it.
struct TextLine {
    LineSpan Span{0, 0, 0};
    QByteArray Content; // its text's new bytes, when HasContent
    QByteArray End;     // its new line end, when HasEnd
    bool HasContent = false;
    bool HasEnd = false;
};

} // namespace

// A file's bytes and, parsed from them once, its lines and sections, with the writes made since.
struct IniProfile {
    bool Readable = true; // false: the file exists but was not read, so it must not be replaced
    bool Changed = false;
    QByteArray Bytes;
    ByteOrderMark Mark = ByteOrderMark::None;
    LineCutter Cutter;
    TextEncoding WriteEncoding = TextEncoding::Utf8; // of the lines a write makes
    QByteArray LineEnd;                              // of the lines a write adds
    QList<TextLine> Lines;
    QStringList Texts;          // each line decoded
    QList<IniSection> Sections; // views into Texts
    ProfileDecoder Decode;

    QByteArrayView ContentOf(const TextLine &line) const {
        return line.HasContent ? QByteArrayView(line.Content)
                               : QByteArrayView(Bytes).sliced(
                                     line.Span.Start, line.Span.ContentEnd - line.Span.Start);
    }
    QByteArrayView EndOf(const TextLine &line) const {
        return line.HasEnd ? QByteArrayView(line.End)
                           : QByteArrayView(Bytes).sliced(line.Span.ContentEnd,
                                                          line.Span.Next - line.Span.ContentEnd);
    }
    bool IsUtf16() const {
        return Mark == ByteOrderMark::Utf16Le || Mark == ByteOrderMark::Utf16Be;
    }
    QString DecodeLine(QByteArrayView content) {
        return Decode(content, IsUtf16() ? WriteEncoding : LineEncodingOf(content));
    }
};

namespace {

void Parse(IniProfile &profile) {
    const QByteArray &bytes = profile.Bytes;
    profile.Mark = ByteOrderMarkOf(bytes);
    if (profile.IsUtf16()) {
        profile.Cutter = {2, profile.Mark == ByteOrderMark::Utf16Be};
        profile.WriteEncoding =
            profile.Mark == ByteOrderMark::Utf16Be ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
    }
    const QList<LineSpan> spans = SplitLines(bytes, BytesOf(profile.Mark).size(), profile.Cutter);
    profile.LineEnd = profile.IsUtf16() ? EncodeProfileText(LineEndOf(bytes, spans, profile.Cutter),
                                                            profile.WriteEncoding)
                                        : LineEndOf(bytes, spans).toLatin1();
    profile.Lines.reserve(spans.size());
    profile.Texts.reserve(spans.size());
    qsizetype utf8Lines = 0;
    qsizetype gb18030Lines = 0;
    for (const LineSpan &span : spans) {
        const QByteArrayView content =
            QByteArrayView(bytes).sliced(span.Start, span.ContentEnd - span.Start);
        TextLine line;
        line.Span = span;
        profile.Lines.append(line);
        if (profile.IsUtf16() || IsAscii(content)) {
            profile.Texts.append(profile.DecodeLine(content));
            continue;
        }
        const TextEncoding encoding = LineEncodingOf(content);
        ++(encoding == TextEncoding::Utf8 ? utf8Lines : gb18030Lines);
        profile.Texts.append(profile.Decode(content, encoding));
    }
    if (!profile.IsUtf16() && gb18030Lines > utf8Lines)
        profile.WriteEncoding = TextEncoding::Gb18030;
    profile.Sections = ParseSections(profile.Texts);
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
    // Read whole in one go: no buffer of the device's own between the file and the bytes.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.isSequential())
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize)
        return std::nullopt;
    return bytes;
}

// The line holding the key's value, or -1.
qsizetype FindKeyLine(const IniProfile &profile, const QString &section, const QString &key) {
    const qsizetype found = FindSection(profile.Sections, section);
    return found < 0 ? -1 : FindKey(profile.Texts, profile.Sections[found], key);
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
        throw IniWriteError("Refused to write [" + section.toStdString() + "] " +
                            key.toStdString() + ": it would not read back as written");
}

// A written line as bytes of the encoding most of the file uses; but GB18030 bytes that happen to
// be valid UTF-8 would read back as other text, and a system's converter may lack characters, so
// such a line is UTF-8.
QByteArray EncodeLine(const IniProfile &profile, const QString &text) {
    QByteArray bytes = EncodeProfileText(text, profile.WriteEncoding);
    if (profile.WriteEncoding == TextEncoding::Gb18030 && !IsAscii(bytes) &&
        (IsValidUtf8(bytes) || DecodeGb18030(bytes) != text))
        bytes = text.toUtf8();
    return bytes;
}

void SetText(IniProfile &profile, qsizetype index, const QString &text) {
    TextLine &line = profile.Lines[index];
    line.Content = EncodeLine(profile, text);
    line.HasContent = true;
    profile.Texts[index] = profile.DecodeLine(line.Content);
}

void InsertLine(IniProfile &profile, qsizetype index, const QString &text, bool withEnd) {
    TextLine line;
    line.HasEnd = true;
    line.End = withEnd ? profile.LineEnd : QByteArray();
    profile.Lines.insert(index, line);
    profile.Texts.insert(index, QString());
    SetText(profile, index, text);
}

// A line that ends the file without a line end gets one, so that a line can follow it.
void CloseLine(IniProfile &profile, qsizetype index) {
    TextLine &line = profile.Lines[index];
    // A UTF-16 file cut off inside a character: what follows would be out of step.
    if (profile.IsUtf16() && profile.ContentOf(line).size() % 2 != 0)
        throw IniWriteError("Refused to add a line after the unfinished end of a UTF-16 file");
    line.End = profile.LineEnd;
    line.HasEnd = true;
}

bool EndsOpen(const IniProfile &profile, qsizetype index) {
    return profile.EndOf(profile.Lines[index]).isEmpty();
}

// Only the key's line changes, or one line (two for a new section) is added; every other line
// keeps its bytes. A replaced line keeps its text up to the value as it stands in the file (key
// spelling, blanks around '='); the value is written verbatim. A value that would read back as
// the file has it leaves the line alone.
void SetValue(IniProfile &profile, const QString &section, const QString &key,
              const QString &value) {
    const QString keyLine = key + u'=' + value;
    const qsizetype found = FindSection(profile.Sections, section);
    if (found < 0) {
        const qsizetype count = profile.Lines.size();
        const bool openLastLine = count > 0 && EndsOpen(profile, count - 1);
        if (openLastLine)
            CloseLine(profile, count - 1);
        InsertLine(profile, count, u'[' + section + u']', true);
        InsertLine(profile, count + 1, keyLine, !openLastLine);
    } else {
        const IniSection &target = profile.Sections[found];
        const qsizetype index = FindKey(profile.Texts, target, key);
        if (index >= 0) {
            const QString &text = profile.Texts[index];
            qsizetype valueStart = text.indexOf(u'=') + 1;
            while (valueStart < text.size() &&
                   (text[valueStart] == u' ' || text[valueStart] == u'\t'))
                ++valueStart;
            const QString replaced = text.first(valueStart) + value;
            if (ValueOf(replaced) == ValueOf(text))
                return;
            SetText(profile, index, replaced);
            profile.Changed = true;
            return;
        }
        const qsizetype after = LastFilledLine(profile.Texts, target);
        const bool openLine = EndsOpen(profile, after);
        if (openLine)
            CloseLine(profile, after);
        InsertLine(profile, after + 1, keyLine, !openLine);
    }
    profile.Sections = ParseSections(profile.Texts);
    profile.Changed = true;
}

} // namespace

TIniFile::TIniFile(QString path) : m_path(std::move(path)) {}

TIniFile::~TIniFile() = default;

IniProfile &TIniFile::Profile() const {
    if (!m_profile) {
        m_profile = std::make_unique<IniProfile>();
        std::optional<QByteArray> bytes = ReadFileBytes(m_path);
        m_profile->Readable = bytes.has_value();
        m_profile->Bytes = std::move(bytes).value_or(QByteArray());
        Parse(*m_profile);
    }
    return *m_profile;
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue) const {
    const IniProfile &profile = Profile();
    const qsizetype line = FindKeyLine(profile, section, key);
    if (line >= 0)
        return ValueOf(profile.Texts[line]);
    qsizetype end = defaultValue.size();
    while (end > 0 && defaultValue[end - 1] == u' ')
        --end;
    return defaultValue.left(end);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
    return ParseProfileInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

void TIniFile::ReadSections(QStringList &sections) const {
    sections.clear();
    QSet<QString> seen; // folded names: a set keeps this linear with thousands of sections
    for (const IniSection &section : Profile().Sections) {
        const qsizetype before = seen.size();
        seen.insert(FoldName(section.Name));
        if (seen.size() > before)
            sections.append(section.Name.toString());
    }
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    CheckWritable(section, key, value);
    IniProfile &profile = Profile();
    if (!profile.Readable)
        throw IniWriteError("Cannot read " + m_path.toStdString() + ", so it is left as it is");
    SetValue(profile, TrimBlanks(section).toString(), TrimBlanks(key).toString(), value);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
    // "$1F" or "031" already holds 31: the file keeps the user's spelling.
    const qsizetype line = FindKeyLine(Profile(), section, key);
    if (line >= 0 && ParseProfileInteger(ValueOf(Profile().Texts[line])) == value)
        return;
    WriteString(section, key, QString::number(value));
}

void TIniFile::UpdateFile() {
    IniProfile &profile = Profile();
    if (!profile.Changed)
        return;
    QByteArray bytes;
    QList<LineSpan> spans;
    spans.reserve(profile.Lines.size());
    bytes.append(BytesOf(profile.Mark));
    for (const TextLine &line : std::as_const(profile.Lines)) {
        const qsizetype start = bytes.size();
        bytes.append(profile.ContentOf(line));
        const qsizetype contentEnd = bytes.size();
        bytes.append(profile.EndOf(line));
        spans.append({start, contentEnd, bytes.size()});
    }
    if (bytes.size() > MaxFileSize)
        throw IniWriteError("Refused to write " + m_path.toStdString() +
                            ": it would grow too large to be read again");
    const QString failure = ReplaceFile(m_path, bytes);
    if (!failure.isEmpty())
        throw IniWriteError("Cannot write " + m_path.toStdString() + ": " + failure.toStdString());
    // The file now holds what is in memory: the lines point into its new bytes.
    profile.Bytes = std::move(bytes);
    for (qsizetype i = 0; i < profile.Lines.size(); ++i)
        profile.Lines[i] = TextLine{spans[i], {}, {}, false, false};
    profile.Changed = false;
}
