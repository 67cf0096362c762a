// SPDX-License-Identifier: MIT
// Any bytes as a profile file. Reads must neither crash nor hang; a write must read back as
// written, change no line but the one it writes (or add its own), and be stable when repeated.
#include "settings/IniFile.h"
#include "settings/IniParse.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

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

// The file's lines with their line breaks, byte for byte.
QList<QByteArrayView> RawLines(const QByteArray &bytes) {
    QList<QByteArrayView> lines;
    for (const TLineSpan &span : SplitLines(bytes, 0))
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)ParseProfileInteger(QString::fromLatin1(input.left(64)));

    const QString path = FuzzFile();
    WriteFile(path, input);
    TIniFile ini(path);
    QStringList sections;
    ini.ReadSections(sections);
    const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
    for (const QString &key : {QStringLiteral("k"), QStringLiteral("K"), QStringLiteral("Fuzz")}) {
        (void)ini.ReadString(section, key, QStringLiteral(" d "));
        (void)ini.ReadInteger(section, key, 0);
    }

    // "中" is invalid UTF-8 in GB18030, so the write never changes how the file is decoded.
    const QString value = QString::fromUtf8("v\xE4\xB8\xAD");
    try {
        ini.WriteString(section, QStringLiteral("k"), value);
    } catch (const TIniWriteError &) {
        return 0; // a name it refuses to write, e.g. with a carriage return in it
    }
    const QByteArray written = ReadFile(path);
    Check(ini.ReadString(section, QStringLiteral("K"), QString()) == value, "value reads back");
    Check(OneLineEdit(input, written), "a write changed other lines");
    QStringList after;
    ini.ReadSections(after);
    Check(after == sections || after == sections + QStringList{section}, "sections changed");
    ini.WriteString(section, QStringLiteral("k"), value);
    Check(ReadFile(path) == written, "a repeated write changed the file");
    return 0;
}
