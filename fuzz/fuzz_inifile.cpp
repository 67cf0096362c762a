// SPDX-License-Identifier: MIT
// Any bytes as a profile file. Reads must neither crash nor hang. Writing back a value the file
// already holds must leave every byte as it is; any other write must read back as written, change
// no line but the one it writes (or add its own), and be stable when repeated. The same bytes as
// the settings file feed the font and colour arithmetic, which must never overflow.
#include "settings/Config.h"
#include "settings/IniFile.h"
#include "settings/IniParse.h"
#include "settings/TextEncoding.h"
#include "values/Color.h"
#include "values/Font.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

__extension__ typedef __int128 Wide; // holds any product of two ints, doubled, exactly

void Check(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_inifile: %s\n", what);
        std::abort();
    }
}

// On tmpfs when there is one: the writes sync to disk.
QString FuzzFile() {
    static const QTemporaryDir dir(QDir("/dev/shm").exists()
                                       ? QStringLiteral("/dev/shm/fuzz_inifile-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/fuzz_inifile-XXXXXX"));
    Check(dir.isValid(), "no temporary folder");
    return dir.filePath(QStringLiteral("profile.ini"));
}

void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
    Check(file.write(bytes) == bytes.size(), "cannot write the input");
}

QByteArray ReadFile(const QString &path) {
    QFile file(path);
    Check(file.open(QIODevice::ReadOnly), "written file is gone");
    return file.readAll();
}

bool IsUtf16(ByteOrderMark mark) {
    return mark == ByteOrderMark::Utf16Le || mark == ByteOrderMark::Utf16Be;
}

LineCutter CutterOf(QByteArrayView bytes) {
    const ByteOrderMark mark = ByteOrderMarkOf(bytes);
    return IsUtf16(mark) ? LineCutter{2, mark == ByteOrderMark::Utf16Be} : LineCutter{};
}

// The file's lines with their line ends, byte for byte, its mark as a line of its own.
QList<QByteArrayView> RawLines(const QByteArray &bytes) {
    const qsizetype mark = BytesOf(ByteOrderMarkOf(bytes)).size();
    QList<QByteArrayView> lines{QByteArrayView(bytes).first(mark)};
    for (const LineSpan &span : SplitLines(bytes, mark, CutterOf(bytes)))
        lines.append(QByteArrayView(bytes).sliced(span.Start, span.Next - span.Start));
    return lines;
}

// True when after differs from before in at most one line, with at most three in its place.
bool OneLineEdit(const QByteArray &before, const QByteArray &after) {
    const QList<QByteArrayView> a = RawLines(before);
    const QList<QByteArrayView> b = RawLines(after);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    return a.size() - head - tail <= 1 && b.size() - head - tail <= 3;
}

// The first key of the first section, as the file spells it.
std::optional<QString> FirstKey(const QByteArray &bytes) {
    const ByteOrderMark mark = ByteOrderMarkOf(bytes);
    const TextEncoding utf16 =
        mark == ByteOrderMark::Utf16Be ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
    ProfileDecoder decode;
    QStringList lines;
    for (const LineSpan &span : SplitLines(bytes, BytesOf(mark).size(), CutterOf(bytes))) {
        const QByteArrayView line =
            QByteArrayView(bytes).sliced(span.Start, span.ContentEnd - span.Start);
        lines.append(decode(line, IsUtf16(mark) ? utf16 : LineEncodingOf(line)));
    }
    const QList<IniSection> sections = ParseSections(lines);
    if (sections.isEmpty())
        return std::nullopt;
    for (qsizetype i = sections.first().Header + 1; i < sections.first().End; ++i) {
        if (const std::optional<QStringView> key = KeyOf(lines[i]); key && !key->isEmpty())
            return key->toString();
    }
    return std::nullopt;
}

// Writing back what a key holds (when it reads back as itself) must not touch the file.
void CheckUnchangedWrite(const QString &path, const QByteArray &input, const QString &section) {
    const std::optional<QString> key = FirstKey(input);
    if (!key)
        return;
    TIniFile ini(path);
    const QString value = ini.ReadString(section, *key, QString());
    if (ValueOf(QString(u'=' + value)) != value)
        return; // "''x''" reads as "'x'", which written reads as "x": not the same value
    try {
        ini.WriteString(section, *key, value);
        if (const std::optional<int> number = ParseProfileInteger(value))
            ini.WriteInteger(section, *key, *number);
        ini.UpdateFile();
    } catch (const IniWriteError &) {
        return; // a name it refuses to write, e.g. "[x"
    }
    Check(ReadFile(path) == input, "writing what the file holds changed it");
}

// a * b / c against exact arithmetic: within a half, halves away from zero.
void CheckScale(int a, int b, int c) {
    const int mulDiv = MulDiv(a, b, c);
    const int clamped = ScaleClamped(a, b, c);
    Check(clamped != INT_MIN, "a scaled value cannot be negated");
    if (c == 0) {
        Check(mulDiv == -1 && clamped == -1, "division by zero");
        return;
    }
    const Wide product = static_cast<Wide>(a) * b;
    const Wide exact2 = product * 2; // 2·a·b against 2·r·c: no fractions
    const auto within = [&](int r) {
        const Wide error = exact2 - static_cast<Wide>(r) * c * 2;
        const Wide magnitude = error < 0 ? -error : error;
        const Wide divisor = c < 0 ? -static_cast<Wide>(c) : c;
        if (magnitude < divisor)
            return true;
        // A half: away from zero, so |r·c| exceeds |a·b|.
        const Wide rc = static_cast<Wide>(r) * c;
        return magnitude == divisor && (rc < 0 ? -rc : rc) > (product < 0 ? -product : product);
    };
    if (within(clamped))
        Check(mulDiv == clamped, "MulDiv and ScaleClamped differ in range");
    else
        Check(clamped == INT_MAX || clamped == -INT_MAX, "a result out of range is not clamped");
    if (mulDiv != -1)
        Check(within(mulDiv), "MulDiv rounds wrong");
}

void CheckFontArithmetic(const QString &path, const QByteArray &input) {
    ConfigValues values;
    LoadConfigFile(path, values);
    TFont &font = values.Font;
    font.SetSize(font.Size());
    (void)InverseColor(font.Color);
    (void)InverseColor(values.BackColor);

    // Raw integers from the input, as hostile as they come.
    int numbers[4] = {};
    std::memcpy(numbers, input.constData(), std::min<std::size_t>(sizeof numbers, input.size()));
    CheckScale(numbers[0], numbers[1], numbers[2]);
    for (const int pixelsPerInch : {96, 72, 1, numbers[3]}) {
        TFont any(pixelsPerInch);
        any.SetHeight(numbers[0]);
        (void)any.Size();
        any.SetSize(numbers[1]);
        (void)any.Size();
    }
    const TColor inverse = InverseColor(numbers[2]);
    Check(inverse >= 0 && inverse <= 0xFFFFFF, "the inverse of a colour is a colour");
    Check(RedOf(inverse) == 255 - RedOf(numbers[2]), "the inverse colour");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)ParseProfileInteger(QString::fromLatin1(input.left(64)));

    const QString path = FuzzFile();
    WriteFile(path, input);
    CheckFontArithmetic(path, input);

    TIniFile ini(path);
    QStringList sections;
    ini.ReadSections(sections);
    const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
    for (const QString &key : {QStringLiteral("k"), QStringLiteral("K"), QStringLiteral("Fuzz")}) {
        (void)ini.ReadString(section, key, QStringLiteral(" d "));
        (void)ini.ReadInteger(section, key, 0);
    }
    CheckUnchangedWrite(path, input, section);

    // "中" is no ASCII: it takes the encoding most of the file's lines use.
    const QString value = QString::fromUtf8("v\xE4\xB8\xAD");
    try {
        ini.WriteString(section, QStringLiteral("k"), value);
        ini.UpdateFile();
    } catch (const IniWriteError &) {
        Check(ReadFile(path) == input, "a refused write changed the file");
        return 0; // a name it refuses to write, e.g. with a carriage return in it
    }
    const QByteArray written = ReadFile(path);
    Check(TIniFile(path).ReadString(section, QStringLiteral("K"), QString()) == value,
          "value reads back");
    Check(OneLineEdit(input, written), "a write changed other lines");
    QStringList after;
    TIniFile(path).ReadSections(after);
    Check(after == sections || after == sections + QStringList{section}, "sections changed");
    TIniFile again(path);
    again.WriteString(section, QStringLiteral("k"), value);
    again.UpdateFile();
    Check(ReadFile(path) == written, "a repeated write changed the file");
    return 0;
}
